#include "platform/dosservices.h"
#include "platform/iexception.h"
#include "platform/iresourcelibrary.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    std::fputs("1 ", stdout);
    std::fflush(stdout);
    QApplication application(argc, argv);
    std::unique_ptr<IResourceLibrary> library;
    try {
        library = std::make_unique<IResourceLibrary>("ORVAN");
    } catch (const IException&) {
        QMessageBox::critical(nullptr, "Orvan Kin", "Sorry, please recheck your libpath for .; and run install.cmd !");
        return 1;
    }
    resourceLibrary = library.get();
    QMessageBox::information(nullptr, QString::fromStdString(loadText(2000)),
                             "The program's windows are being built.");
    return 0;
}
