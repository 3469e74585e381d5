#pragma once

// The folders the main window decides on once, when it is created.

#include <QString>

#include <filesystem>

namespace marovel {

struct AppFolders {
    std::filesystem::path programFolder;
    std::filesystem::path dataFolder;      // race day, user odds and download work files
    QString defaultDownloadFolder;         // documents + "My ZypData/", not created here
    QString helpFile;                      // contents page of the help pages beside the program or installed
    QString iniFile;                       // the program's name + ".ini" in the program folder
    QString documentsFolder;               // the user's documents; may be missing

    // Where a save or open dialog starts: the preferred folder when it exists, else the documents
    // folder when it exists, else the data folder (never the process's working folder).
    QString dialogFolder(const QString& preferred = {}) const;

    // From the running program; MAROVEL_DATA_DIR chooses the data folder.
    static AppFolders forProgram(const QString& programFilePath);
};

// Qt and std paths meet here only, so that non-ASCII folder names survive on every platform.
std::filesystem::path toPath(const QString& s);
QString fromPath(const std::filesystem::path& p);

}  // namespace marovel
