#include <gtest/gtest.h>

#include <QApplication>

// Every test binary runs with an application object, so widget tests and plain tests share a main.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName("qor");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
