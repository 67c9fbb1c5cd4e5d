import QtQml

QtObject {
    enum Status {
        NotInstalled = 0,
        HasNewVersion = 1,
        UpdateToDate = 2,
        NoLatest = 3
    }
    enum ItemStatus {
        Install = 0,
        Wait = 1,
        Progress = 2,
        Open = 3
    }
    enum Type {
        MonitorSeries = 1,
        Utilities = 2,
        Applications = 3
    }
    enum SupportMonitorStatus {
        NotSupport = 0,
        CurrentInstalledSupport = 1,
        LatestSupport = 2
    }
    enum ForceUpdateStatus {
        NoNeedUpdate = 0,
        NeedUpdateBecauseOfNewMonitor = 1,
        NeedUpdateBecauseOfOldVersion = 2,
        NeedUpdateBecauseOfRemote = 3
    }
    enum EachAppsForceUpdateStatus {
        NoNeedForceUpdate = 0,
        NeedForceUpdate = 1,
        Downloading = 2,
        Installing = 3,
        FailInstall = 4
    }
}
