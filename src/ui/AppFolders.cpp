/*
 * Converts paths between Qt and std through UTF-16 and works out the program's folders once from
 * its file path. Every folder forProgram sets comes from the program's absolute folder or the
 * documents location.
 */
#include "ui/AppFolders.h"

#include "racedata/DataFolder.h"
#include "racedata/ProgramLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace marovel {

std::filesystem::path toPath(const QString& s)
{
    return std::filesystem::path(s.toStdU16String());
}

QString fromPath(const std::filesystem::path& p)
{
    // The generic form gives '/' separators on every platform.
    return QString::fromStdU16String(p.generic_u16string());
}

AppFolders AppFolders::forProgram(const QString& programFilePath)
{
    const QFileInfo program(programFilePath);
    AppFolders f;
    f.programFolder = toPath(program.absolutePath());
    f.dataFolder = defaultDataFolder(f.programFolder);
    f.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    f.defaultDownloadFolder = QDir(f.documentsFolder).filePath(QString::fromUtf8(DownloadFolderName)) + u'/';
    f.helpFile = fromPath(sharedDataFile(f.programFolder, "help/index.html"));
    // completeBaseName drops only the last suffix: "marovel.exe" gives "marovel.ini".
    f.iniFile = QDir(program.absolutePath()).filePath(program.completeBaseName() + u".ini"_qs);
    return f;
}

QString AppFolders::dialogFolder(const QString& preferred) const
{
    // An empty or missing preferred folder falls through to the documents folder.
    for (const QString& folder : {preferred, documentsFolder})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return fromPath(dataFolder);
}

}  // namespace marovel
