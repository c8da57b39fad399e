/*
 * Creates the QApplication before ProgrammerApp runs; InitInstance's result becomes the exit
 * status.
 */
#include <QApplication>

#include "ProgrammerApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ProgrammerApp programmerApp;
    return programmerApp.InitInstance();
}
