import QtQml

QtObject {
    enum Status {
        Check = 0,
        Checking = 1,
        IsLatestVersion = 2,
        InstallUpdate = 3,
        Downloading = 4,
        Installing = 5,
        ForceUpdate = 6
    }
}
