/*
 * Looks up resources by id in one borrowed ResourceSet, with an empty set standing in until
 * SetResources is given another. Only its address is kept, so the set and its tables must outlive
 * their use. Searches are linear, and the first entry wins when ids repeat.
 */
#include "platform/Resource.h"

namespace platform {
namespace {
const ResourceSet g_none{};
const ResourceSet* g_resources = &g_none;

// The tables are spans, so passing one by value copies just the view and the returned pointer
// stays valid; a container that owns its elements would leave it dangling.
template <class Table> auto FindById(Table table, UINT id) -> decltype(&table[0]) {
    for (const auto& entry : table)
        if (entry.id == id)
            return &entry;
    return nullptr;
}
} // namespace

void SetResources(const ResourceSet* resources) {
    g_resources = resources ? resources : &g_none;
}
const ResourceSet& Resources() {
    return *g_resources;
}

const MenuResource* FindMenu(UINT id) {
    return FindById(g_resources->menus, id);
}
const AcceleratorResource* FindAccelerators(UINT id) {
    return FindById(g_resources->accelerators, id);
}
const ToolbarResource* FindToolbar(UINT id) {
    return FindById(g_resources->toolbars, id);
}
const DialogResource* FindDialog(UINT id) {
    return FindById(g_resources->dialogs, id);
}
const char* FindIcon(UINT id) {
    const IconResource* icon = FindById(g_resources->icons, id);
    return icon ? icon->picture : nullptr;
}

namespace {
PictureReader g_iconReader = nullptr;
} // namespace

void SetIconReader(PictureReader reader) {
    g_iconReader = reader;
}

PictureReader IconReader() {
    return g_iconReader;
}

} // namespace platform

CString AfxLoadString(UINT id) {
    for (const auto& entry : platform::Resources().strings)
        if (entry.id == id)
            return CString(entry.text);
    return CString();
}

CString AfxLoadStringField(UINT id, int field) {
    CString text = AfxLoadString(id);
    int start = 0;
    for (int i = 0; i < field; ++i) {
        start = text.Find('\n', start);
        if (start < 0)
            return CString();
        ++start;
    }
    // For "a\nb\nc", field 1 has start 2 and end 3, giving "b"; field 2 finds no further break and
    // runs to the end.
    int end = text.Find('\n', start);
    if (end < 0)
        end = text.GetLength();
    return text.Mid(start, end - start);
}
