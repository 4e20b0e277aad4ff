#include "book/NimbrelDoc.h"

#include "book/ChosenBook.h"
#include "platform/FileDialog.h"

IMPLEMENT_DYNCREATE(CNimbrelDoc, CDocument)

// The view answers File Open first, so this entry is reached only without a view.
// clang-format off
BEGIN_MESSAGE_MAP(CNimbrelDoc, CDocument)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()
// clang-format on

BOOL CNimbrelDoc::OnNewDocument() {
    return CDocument::OnNewDocument() ? TRUE : FALSE;
}

int CNimbrelDoc::OnFileOpen() {
    CFileDialog dialog(TRUE, "ubk", "*.ubk", OFN_HIDEREADONLY,
                       "Picture books (*.ubk *.epub)|*.ubk;*.epub|All files|*.*||", nullptr);
    if (dialog.DoModal() != IDOK)
        return 0;
    return LoadChosenBook(m_Book, dialog.GetPathName());
}
