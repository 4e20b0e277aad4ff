/*
 * Ties a document to its one view and its template, and releases both links on destruction.
 */
#include "platform/Document.h"

#include "platform/DocTemplate.h"
#include "platform/FrameWnd.h"
#include "platform/View.h"

CDocument::~CDocument() {
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
    if (m_pView)
        m_pView->SetDocument(nullptr);
}

BOOL CDocument::OnNewDocument() {
    return TRUE;
}

void CDocument::AddView(CView* view) {
    m_pView = view;
    view->SetDocument(this);
}

void CDocument::RemoveView(CView* view) {
    if (m_pView == view)
        m_pView = nullptr;
}

void CDocument::OnCloseDocument() {
    if (m_pView) {
        if (CFrameWnd* frame = m_pView->GetParentFrame())
            frame->DestroyWindow();
        else
            m_pView->DestroyWindow();
    }
    // The document must have been made with new, and the caller must not touch it after this call.
    delete this;
}
