#include "platform/PrintQueue.h"

#include <QString>

#ifdef TOVALEEN_HAVE_CUPS
#include <cstring>
#include <cups/cups.h>
#endif

namespace platform {

#ifdef TOVALEEN_HAVE_CUPS

bool QueueTakesJobs(const QString& printer) {
    // A printer's instance ("queue/instance") takes jobs when its queue does.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    cups_dest_t* destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!destination)
        return false;
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", destination->num_options, destination->options);
    const bool takes = !accepting || std::strcmp(accepting, "false") != 0;
    cupsFreeDests(1, destination);
    return takes;
}

bool QueueTookLastJob() {
    // Qt's engine submits the job with libcups on the painting thread as the painter ends, so
    // the thread's last print-system status is that submission's; QueueTakesJobs, asked just
    // before, leaves it at success otherwise.
    return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

#else

bool QueueTakesJobs(const QString&) {
    return true;
}

bool QueueTookLastJob() {
    return true;
}

#endif

} // namespace platform
