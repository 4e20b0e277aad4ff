#pragma once
// A view: the window that shows a document inside a frame, and prints what it shows.

#include "platform/Wnd.h"

class CDC;
class CDocument;
class CDocTemplate;
class CFrameWnd;
struct CPrintInfo;

class CView : public CWnd {
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    virtual void OnInitialUpdate();
    // Draws the view on a window, printer or preview DC.
    virtual void OnDraw(CDC* pDC) = 0;

    // For the platform: the document this view shows.
    void SetDocument(CDocument* document) { m_pDocument = document; }

    // Command routing: the view itself, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pExtra, bool probe = false) override;

protected:
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    // Shows the print dialog, unless printing without one; FALSE when the user cancelled or
    // there is no printer.
    BOOL DoPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* info);
    virtual void OnPrint(CDC* pDC, CPrintInfo* info);

    void OnFilePrint();
    void OnFilePrintPreview();

    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    void PostNcDestroy() override;
    QWidget* CreateWidget(const CREATESTRUCT& cs) override;
    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument = nullptr;

private:
    friend class ViewPrinting;
};

struct CCreateContext {
    const struct CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};
