#include <gtest/gtest.h>

#include <QCoreApplication>

// The main of tests that link no widgets: an application object of QtCore only, so that what
// they test is shown to run without a window.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("qor");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
