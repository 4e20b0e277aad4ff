// The floor under the tool's start-up: a process that loads the same Qt libraries as the tool
// (their relocations and page faults) and does nothing with them.

#include <QApplication>

int main(int argc, char** argv) {
    // Never true when run by the benchmark; it keeps the libraries in the process.
    if (argc > 100)
        return QApplication(argc, argv).exec();
    return 0;
}
