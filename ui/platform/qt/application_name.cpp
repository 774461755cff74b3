#include "ui/platform/qt/application_name.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "ui/platform/application_name.h"

namespace terrafold::platform {

QString applicationNameFor(const QString& executablePath)
{
    // Only the last extension goes, so "my.tool.bin" keeps "my.tool".
    return QFileInfo(executablePath).completeBaseName();
}

void nameApplicationAfterExecutable()
{
    // Read from the running process, not from argv[0], so a link is followed
    // to the executable itself.
    QCoreApplication::setApplicationName(applicationNameFor(QCoreApplication::applicationFilePath()));
}

std::string applicationName() { return QCoreApplication::applicationName().toStdString(); }

}  // namespace terrafold::platform
