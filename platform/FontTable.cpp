#include "platform/FontTable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Never destroyed: an application that outlives the tables still ends by asking them all to
// forget, and finds only the ones left.
std::vector<FontTableBase*>& Tables() {
    static auto* tables = new std::vector<FontTableBase*>;
    return *tables;
}

bool g_watching = false;

void ForgetAll() {
    for (FontTableBase* table : Tables())
        table->Forget();
}

} // namespace

FontTableBase::FontTableBase() {
    Tables().push_back(this);
}

FontTableBase::~FontTableBase() {
    auto& tables = Tables();
    tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
}

void FontTableBase::WatchFonts() {
    if (g_watching || !QCoreApplication::instance())
        return;
    g_watching = true;
    if (qGuiApp)
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, ForgetAll);
    // Runs before the application's font database goes; the next application is watched anew.
    qAddPostRoutine([] {
        ForgetAll();
        g_watching = false;
    });
}

} // namespace platform
