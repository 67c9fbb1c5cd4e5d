pragma Singleton
import QtQuick

// Stands in for the program's controller in the interface tests: the modules hold what a
// test sets, and every call the interface makes is recorded in `calls`.
QtObject {
    id: controller

    property var calls: []

    signal networkReconnected()

    function record(name, args) {
        const entry = { name: name, args: args === undefined ? [] : args }
        calls = calls.concat([entry])
    }

    function callsNamed(name) {
        return calls.filter(function(entry) { return entry.name === name })
    }

    // Back to a fresh start between test functions.
    function reset() {
        calls = []
        monitorModule.monitorListModel.clear()
        monitorModule.minimumScreenAvailableSize = Qt.size(0, 0)
        softwareUpdateModule.status = 0
        softwareUpdateModule.downloadProgress = 0
        applicationModule.eachAppsForceUpdateStatus = 0
        systemStatusModule.showLoadingMask = false
        systemStatusModule.showNetworkDisconnect = false
        configModule.values = ({ 0: 0, 1: "", 2: false, 3: 3600 })
    }

    property QtObject monitorModule: QtObject {
        property ListModel monitorListModel: ListModel {}
        property size minimumScreenAvailableSize: Qt.size(0, 0)

        signal monitorSyncStarted()
        signal monitorSyncEnded()
        signal displayChanged()

        function getMinimumScreenAvailableSize() {
            controller.record("getMinimumScreenAvailableSize")
            return minimumScreenAvailableSize
        }
        function getFirstValidMonitorModelName() {
            controller.record("getFirstValidMonitorModelName")
            return monitorListModel.count > 0 ? monitorListModel.get(0).modelName : undefined
        }
    }

    property QtObject applicationModule: QtObject {
        property ListModel applicationListModel: ListModel {}
        property int eachAppsForceUpdateStatus: 0
        property real downloadProgressEachAppsForceUpdate: 0

        signal applicationDownloadFailed()
        signal applicationsRunning(int triggerBy, var appNames)

        function restartDownloadApplications() { controller.record("restartDownloadApplications") }
        function installEachAppsForceUpdate() { controller.record("installEachAppsForceUpdate") }
        function setEachAppsForceUpdateStatus(value) {
            controller.record("setEachAppsForceUpdateStatus", [value])
            eachAppsForceUpdateStatus = value
        }
    }

    property QtObject softwareUpdateModule: QtObject {
        property int status: 0
        property real downloadProgress: 0

        function checkUpdate() { controller.record("checkUpdate") }
        function installUpdate() { controller.record("installUpdate") }
        function resetStatus() {
            controller.record("resetStatus")
            status = 0
        }
    }

    property QtObject configModule: QtObject {
        property var values: ({ 0: 0, 1: "", 2: false, 3: 3600 })

        function getValue(type) {
            controller.record("getValue", [type])
            return values[type]
        }
        function setValue(type, value) {
            controller.record("setValue", [type, value])
            const copy = Object.assign({}, values)
            copy[type] = value
            values = copy
        }
    }

    property QtObject systemStatusModule: QtObject {
        property bool showLoadingMask: false
        property bool showNetworkDisconnect: false

        signal showLodaingMaskChanged()

        onShowLoadingMaskChanged: showLodaingMaskChanged()
    }

    property QtObject remoteDataModule: QtObject {
        property var explorePosts: []
        property var exploreVideos: []
    }

    property QtObject applicationDetailModule: QtObject {}
}
