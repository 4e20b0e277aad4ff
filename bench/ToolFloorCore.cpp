// The floor under the start-up of the tool's commands that draw nothing: a process that loads
// only QtCore, as tovaleen-tool does, and does nothing with it.

#include <QCoreApplication>

int main(int argc, char** argv) {
    // Never true when run by the benchmark; it keeps the library in the process.
    if (argc > 100)
        return QCoreApplication(argc, argv).exec();
    return 0;
}
