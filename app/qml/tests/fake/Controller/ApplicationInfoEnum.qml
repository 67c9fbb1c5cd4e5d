import QtQml

QtObject {
    enum EachAppsForceUpdateStatus {
        NoNeedForceUpdate = 0,
        NeedForceUpdate = 1,
        Downloading = 2,
        Installing = 3,
        FailInstall = 4
    }
}
