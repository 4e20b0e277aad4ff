/*
 * Finds a message's handler by walking the class's table and then those of its bases, and runs
 * commands through it. CCmdUI::DoUpdate uses the same search, first for an update handler, then as
 * a probe for a command handler.
 */
#include "platform/CmdTarget.h"

namespace {
UINT g_currentCommand = 0;
}

UINT AfxCurrentCommand() {
    return g_currentCommand;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The null pfn ends the search of a table, and the null base map below ends the chain.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, int code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
            if (entry->nMessage != message)
                continue;
            const bool addressed = message == WM_COMMAND || message == WM_NOTIFY;
            if (!addressed || (entry->nCode == code && entry->nID <= id && id <= entry->nLastID))
                return entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, CCmdUI* pExtra, bool probe) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, nCode, nID);
    if (!entry)
        return FALSE;
    if (probe)
        return TRUE;
    platform::Message message{WM_COMMAND, nID, 0, 0};
    // A handler may set off another command, so the outer id is put back afterwards.
    const UINT outer = g_currentCommand;
    if (nCode == CN_COMMAND)
        g_currentCommand = nID;
    const bool handled = entry->pfn(this, message, nID, pExtra);
    g_currentCommand = outer;
    return handled ? TRUE : FALSE;
}

void CCmdUI::DoUpdate(CCmdTarget* target) {
    m_bEnableChanged = false;
    if (!target)
        return;
    // A handler that sets only the check mark leaves m_bEnableChanged false, so the probe below
    // still decides whether the command is enabled.
    if (target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this) && m_bEnableChanged)
        return;
    // No update handler settled it: a command is enabled exactly when someone handles it.
    m_bEnabled = target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, true) != 0;
    m_bEnableChanged = true;
}
