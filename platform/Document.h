#pragma once
// The document of the document/view architecture: the data that views show.

#include "platform/CmdTarget.h"
#include "platform/String.h"

class CView;
class CDocTemplate;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;

    // Prepares a new, empty document; TRUE on success.
    virtual BOOL OnNewDocument();
    // Closes the document: its frames are destroyed, then the document itself.
    virtual void OnCloseDocument();
    virtual BOOL IsModified() { return FALSE; }

    void SetTitle(const char* title) { m_strTitle = title; }
    const CString& GetTitle() const { return m_strTitle; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    // The document's one view, or null.
    CView* GetFirstView() const { return m_pView; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

private:
    friend class CDocTemplate;
    friend class CSingleDocTemplate;
    CString m_strTitle;
    CView* m_pView = nullptr;
    CDocTemplate* m_pDocTemplate = nullptr;
};
