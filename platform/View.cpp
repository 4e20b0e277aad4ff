/*
 * Connects a view window to its document and frame, and routes repaints and printing to the same
 * OnDraw. Creation takes the document from the create context; the initial update then invalidates
 * the window, and painting follows. Destruction runs the other way, through PostNcDestroy to the
 * destructor, which unhooks the view from both.
 */
#include "platform/View.h"

#include <QWidget>

#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/Gdi.h"
#include "platform/WndHost.h"

// clang-format off
BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    AFX_ON_MESSAGE(WM_INITIALUPDATE, self->OnInitialUpdate())
END_MESSAGE_MAP()
// clang-format on

CView::~CView() {
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

QWidget* CView::CreateWidget(const CREATESTRUCT& cs) {
    QWidget* widget = CWnd::CreateWidget(cs);
    widget->setAutoFillBackground(false);
    return widget;
}

CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* wnd = GetParent(); wnd; wnd = wnd->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(wnd))
            return frame;
    return nullptr;
}

int CView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The cast is unchecked, so lpCreateParams must be null or point to a CCreateContext; with
    // null the view joins no document here.
    auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
}

void CView::OnPaint() {
    if (CDC* pDC = PaintDC())
        OnDraw(pDC);
}

void CView::PostNcDestroy() {
    // The view owns itself: it must come from new, and nothing may touch it after this call.
    delete this;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, CCmdUI* pExtra, bool probe) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, probe))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, probe);
}

BOOL CView::OnPreparePrinting(CPrintInfo* info) {
    return DoPreparePrinting(info);
}
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}
