#pragma once
// Message tables and command targets. Each class's table lists its handlers one line per entry
// and chains to its base class's table; a message goes to the first entry that matches,
// searching the most derived table first.

#include "platform/Messages.h"
#include "platform/Object.h"
#include "platform/String.h"

class CCmdTarget;
class CCmdUI;
struct NMHDR;

// Dynamic creation from a run-time class, as the document template needs it.
struct CRuntimeClass {
    const char* m_lpszClassName;
    CObject* (*m_pfnCreateObject)();
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define DECLARE_DYNCREATE(theClass)                                                                \
public:                                                                                            \
    static const CRuntimeClass class##theClass;                                                    \
    static CObject* CreateObject();

#define IMPLEMENT_DYNCREATE(theClass, baseClass)                                                   \
    CObject* theClass::CreateObject() {                                                            \
        return new theClass;                                                                       \
    }                                                                                              \
    const CRuntimeClass theClass::class##theClass = {#theClass, &theClass::CreateObject};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

namespace platform {
// One message on its way to a handler.
struct Message {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
};
} // namespace platform

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_ message, or WM_COMMAND for commands and their update handlers
    int nCode;     // CN_COMMAND or CN_UPDATE_COMMAND_UI for WM_COMMAND entries
    UINT nID;      // first command id
    UINT nLastID;  // last command id of a range
    // Calls the handler; for commands `extra` is the CCmdUI of an update or null.
    bool (*pfn)(CCmdTarget* target, platform::Message& message, UINT id, CCmdUI* extra);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr }                                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]};                 \
    return &map;                                                                                   \
    }

#define AFX_THIS static_cast<ThisClass*>(target)

#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, CN_COMMAND, id, id, [](CCmdTarget* target, platform::Message&, UINT, CCmdUI*) {   \
         AFX_THIS->memberFxn();                                                                    \
         return true;                                                                              \
     }},

// The handler returns TRUE when it handled the command, FALSE to let routing go on.
#define ON_COMMAND_EX(id, memberFxn)                                                               \
    {WM_COMMAND, CN_COMMAND, id, id,                                                               \
     [](CCmdTarget* target, platform::Message&, UINT nID, CCmdUI*) {                               \
         return AFX_THIS->memberFxn(nID) != 0;                                                     \
     }},

#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                 \
    {WM_COMMAND, CN_COMMAND, id, idLast,                                                           \
     [](CCmdTarget* target, platform::Message&, UINT nID, CCmdUI*) {                               \
         return AFX_THIS->memberFxn(nID) != 0;                                                     \
     }},

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id,                                                     \
     [](CCmdTarget* target, platform::Message&, UINT, CCmdUI* ui) {                                \
         AFX_THIS->memberFxn(ui);                                                                  \
         return true;                                                                              \
     }},

#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast,                                                 \
     [](CCmdTarget* target, platform::Message&, UINT, CCmdUI* ui) {                                \
         AFX_THIS->memberFxn(ui);                                                                  \
         return true;                                                                              \
     }},

// A control's notification: lParam is its NMHDR, which names the control and the code; the
// handler takes the NMHDR and the result to give.
#define ON_NOTIFY(code, id, memberFxn)                                                             \
    {WM_NOTIFY, static_cast<int>(code), id, id,                                                    \
     [](CCmdTarget* target, platform::Message& m, UINT, CCmdUI*) {                                 \
         AFX_THIS->memberFxn(reinterpret_cast<NMHDR*>(m.lParam), &m.result);                       \
         return true;                                                                              \
     }},

#define AFX_ON_MESSAGE(msg, call)                                                                  \
    {msg, 0, 0, 0, [](CCmdTarget* target, [[maybe_unused]] platform::Message& m, UINT, CCmdUI*) {  \
         [[maybe_unused]] ThisClass* self = AFX_THIS;                                              \
         call;                                                                                     \
         return true;                                                                              \
     }},

// A message of the program's own (WM_APP on): LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(msg, memberFxn)                                                                 \
    AFX_ON_MESSAGE(msg, m.result = self->memberFxn(m.wParam, m.lParam))

#define ON_WM_CREATE()                                                                             \
    AFX_ON_MESSAGE(WM_CREATE, m.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(m.lParam)))
#define ON_WM_SIZE()                                                                               \
    AFX_ON_MESSAGE(WM_SIZE,                                                                        \
                   self->OnSize(static_cast<UINT>(m.wParam), static_cast<int>(m.lParam & 0xFFFF),  \
                                static_cast<int>((m.lParam >> 16) & 0xFFFF)))
#define ON_WM_LBUTTONDOWN()                                                                        \
    AFX_ON_MESSAGE(WM_LBUTTONDOWN, self->OnLButtonDown(static_cast<UINT>(m.wParam),                \
                                                       platform::PointFromLParam(m.lParam)))
#define ON_WM_RBUTTONDOWN()                                                                        \
    AFX_ON_MESSAGE(WM_RBUTTONDOWN, self->OnRButtonDown(static_cast<UINT>(m.wParam),                \
                                                       platform::PointFromLParam(m.lParam)))
#define ON_WM_KEYDOWN()                                                                            \
    AFX_ON_MESSAGE(WM_KEYDOWN, self->OnKeyDown(static_cast<UINT>(m.wParam),                        \
                                               static_cast<UINT>(m.lParam & 0xFFFF),               \
                                               static_cast<UINT>((m.lParam >> 16) & 0xFFFF)))
#define ON_WM_CLOSE() AFX_ON_MESSAGE(WM_CLOSE, self->OnClose())
#define ON_WM_TIMER() AFX_ON_MESSAGE(WM_TIMER, self->OnTimer(static_cast<UINT>(m.wParam)))
#define ON_WM_ERASEBKGND()                                                                         \
    AFX_ON_MESSAGE(WM_ERASEBKGND, m.result = self->OnEraseBkgnd(reinterpret_cast<CDC*>(m.wParam)))
#define ON_WM_PAINT() AFX_ON_MESSAGE(WM_PAINT, self->OnPaint())

// The target of messages and commands: anything with a message table.
class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Offers a command (nCode CN_COMMAND) or its update (CN_UPDATE_COMMAND_UI, pExtra the
    // CCmdUI) to this target's table; when `probe` is set, only says whether a handler exists.
    // Routing classes override it to pass the command on.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pExtra, bool probe = false);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    // The first entry of this object's tables for the message (and command id), or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, int code, UINT id) const;
};

// The id of the command whose handler is running, or 0.
UINT AfxCurrentCommand();

// The state of one command's user-interface element, as update handlers set it.
class CCmdUI {
public:
    UINT m_nID = 0;
    bool m_bEnabled = true;
    bool m_bCheckable = false;
    bool m_bChecked = false;
    // The status-bar prompt while this state holds; empty for the command's own.
    CString m_strStatusText;
    // Set when an update handler or the routing decided the state.
    bool m_bEnableChanged = false;

    void Enable(BOOL on = TRUE) {
        m_bEnabled = on != 0;
        m_bEnableChanged = true;
    }
    void SetCheck(int check = 1) {
        m_bCheckable = true;
        m_bChecked = check != 0;
    }
    void SetStatusText(const char* text) { m_strStatusText = text; }
    // Asks `target` for the state: its update handler decides; a command with a handler and
    // no update handler is enabled; a command without a handler is disabled.
    void DoUpdate(CCmdTarget* target);
};
