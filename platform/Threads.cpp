#include "platform/Threads.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace platform {

void LowerThreadPriority() {
#ifdef __linux__
    // Qt's LowestPriority changes nothing for Linux's ordinary threads; the nice value of the
    // thread alone does. (The idle class could starve the thread that the window waits on.)
    constexpr int kNicest = 19;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNicest) == 0)
        return;
#endif
    QThread::currentThread()->setPriority(QThread::LowestPriority);
}

void PostToUserInterface(std::function<void()> call) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !call)
        return;
    QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

} // namespace platform
