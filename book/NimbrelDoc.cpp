#include "book/NimbrelDoc.h"

#include "platform/FileDialog.h"

BOOL CNimbrelDoc::OnNewDocument() { return CDocument::OnNewDocument() ? TRUE : FALSE; }

int CNimbrelDoc::OnFileOpen() {
    CFileDialog dialog(TRUE, "ubk", "*.ubk", OFN_HIDEREADONLY,
                       "Book Files (*.ubk)|*.ubk|All Files (*.*)|*.*||", nullptr);
    if (dialog.DoModal() != IDOK)
        return 0;
    return m_Book.Load(dialog.GetPathName());
}
