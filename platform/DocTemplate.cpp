/*
 * Makes the document, frame and view on the first open and uses them again on later ones.
 * OpenDocumentFile links document and template both ways before CreateNewFrame builds the window,
 * then sets the title and starts the initial update. Whichever of document and template is
 * destroyed first clears the other's pointer.
 */
#include "platform/DocTemplate.h"

#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/Resource.h"
#include "platform/WinApp.h"

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() {
    // Otherwise the document's destructor would call RemoveDocument on a destroyed template.
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    if (m_pOnlyDoc == document)
        m_pOnlyDoc = nullptr;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // The document deletes itself here, and its destructor resets m_pOnlyDoc through
    // RemoveDocument.
    if (m_pOnlyDoc)
        m_pOnlyDoc->OnCloseDocument();
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document) {
    auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr);
    if (!frame)
        return nullptr;
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr; // a frame whose window failed has deleted itself
    return frame;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    if (document) {
        // The frame is reached through the view; without a view it stays null and the initial
        // update is skipped.
        if (CView* view = document->GetFirstView())
            frame = view->GetParentFrame();
    } else {
        document = dynamic_cast<CDocument*>(m_pDocClass ? m_pDocClass->CreateObject() : nullptr);
        if (!document)
            return nullptr;
        document->m_pDocTemplate = this;
        m_pOnlyDoc = document;
        frame = CreateNewFrame(document);
        if (!frame) {
            // The destructor also clears m_pOnlyDoc, so the next call starts afresh.
            delete document;
            return nullptr;
        }
    }
    if (!path) {
        document->SetTitle("Untitled");
        if (!document->OnNewDocument())
            return nullptr;
    } else {
        document->SetTitle(path);
    }
    CWinApp* app = AfxGetApp();
    if (app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    if (frame)
        frame->InitialUpdateFrame(document, makeVisible);
    return document;
}
