#include "ui/platform/file_chooser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace terrafold::platform {

std::optional<QString> QtFileChooser::chooseExistingFile(QWidget* owner, const OpenFileSettings& settings)
{
    QFileDialog dialog(owner, settings.title, QDir::currentPath(), settings.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(settings.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.first();
}

std::optional<std::string> chooseFileToOpen(FileChooser& chooser, QWidget* owner, const OpenFileSettings& settings)
{
    std::optional<QString> path = chooser.chooseExistingFile(owner, settings);
    if (!path) return std::nullopt;

    QFileInfo chosen(*path);
    if (!chosen.isFile()) return std::nullopt;
    QByteArray bareName = QFile::encodeName(chosen.fileName());
    if (static_cast<std::size_t>(bareName.size()) > kMaxBareNameLength) return std::nullopt;
    if (!QDir::setCurrent(chosen.absolutePath())) return std::nullopt;
    return bareName.toStdString();
}

}  // namespace terrafold::platform
