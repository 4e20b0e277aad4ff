#pragma once
// For the platform only: what the print system says of a printer's queue. Qt's print engine
// hands a job to the print system without telling whether it was taken, so a job asks the
// queue before it prints and the print system's answer after.

class QString;

namespace platform {

// Whether the print system knows `printer` and takes jobs for it now. A stopped queue still
// takes jobs (it holds them). Where there is no print system to ask, true.
bool QueueTakesJobs(const QString& printer);

// Whether the print system took the job whose pages were handed to it last on this thread.
bool QueueTookLastJob();

} // namespace platform
