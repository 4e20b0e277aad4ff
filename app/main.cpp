#include "app/NimbrelApp.h"

// The one application object, constructed before main runs.
CNimbrelApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
