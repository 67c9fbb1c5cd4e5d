import QtQml

QtObject {
    enum DataType {
        ServerMode = 0,
        ReplaceDefaultRootUrl = 1,
        SkipTutorialPage = 2,
        ReplaceResyncDataTime = 3
    }
}
