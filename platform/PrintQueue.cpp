#include "platform/PrintQueue.h"

#include <QString>

#ifdef TOVALEEN_HAVE_CUPS
#include <cstring>
#include <cups/cups.h>

#include "platform/LaterLibrary.h"
#endif

namespace platform {

#ifdef TOVALEEN_HAVE_CUPS

namespace {
// clang-format off
#define CUPS_CALLS(X) \
    X(cupsGetNamedDest) X(cupsGetOption) X(cupsFreeDests) X(cupsLastError)
// clang-format on
TOVALEEN_LATER_LIBRARY(CupsCalls, Cups, TOVALEEN_CUPS_SONAME, CUPS_CALLS)
} // namespace

// Without CUPS to ask, as where there is no print system.
bool QueueTakesJobs(const QString& printer) {
    const CupsCalls* cups = Cups();
    if (!cups)
        return true;
    // A printer's instance ("queue/instance") takes jobs when its queue does.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    cups_dest_t* destination =
        cups->cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!destination)
        return false;
    const char* accepting = cups->cupsGetOption("printer-is-accepting-jobs",
                                                destination->num_options, destination->options);
    const bool takes = !accepting || std::strcmp(accepting, "false") != 0;
    cups->cupsFreeDests(1, destination);
    return takes;
}

bool QueueTookLastJob() {
    // Qt's engine submits the job with libcups on the painting thread as the painter ends, so
    // the thread's last print-system status is that submission's; QueueTakesJobs, asked just
    // before, leaves it at success otherwise. The library is the one Qt's print support loaded.
    const CupsCalls* cups = Cups();
    return !cups || cups->cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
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
