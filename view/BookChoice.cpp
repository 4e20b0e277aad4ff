/*
 * Runs the bookshelf and Make a Book dialogs to their end and hands back what the user settled on
 * as plain values. An empty path stands for a cancelled dialog.
 */
#include "view/BookChoice.h"

#include "shelf/BookshelfDlg.h"
#include "view/BookDraft.h"
#include "view/MakeBookDlg.h"

CString ChooseOnShelf(std::vector<CString> recent, CSpeech* speech,
                      const scan::SwitchSettings& switches) {
    CBookshelfDlg shelf(std::move(recent), speech, switches);
    return shelf.DoModal() == IDOK ? shelf.m_strChosen : CString();
}

MadeBook MakeBookFrom(const Book& book, const CString& userName, const CRect& room, bool fitting) {
    CBookDraft draft =
        book.m_bNoBook ? CBookDraft::Blank(userName.str()) : CBookDraft::FromBook(book);
    CMakeBookDlg dialog(std::move(draft), room, fitting,
                        book.m_bNoBook ? CString() : book.m_strPath);
    const int result = dialog.DoModal();
    // Fit Pictures is reported even when the dialog is cancelled, while the path and the narration
    // request count only after OK.
    if (result != IDOK)
        return {CString(), dialog.m_bTurnFitOn, false};
    return {dialog.m_strSaved, dialog.m_bTurnFitOn, dialog.m_bRecordNarration};
}
