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
        applicationModule.downloadProgressEachAppsForceUpdate = 0
        applicationModule.downloadResult = 0
        applicationModule.installAllResult = 0
        applicationModule.applicationListModel.clear()
        applicationDetailModule.details = ({})
        remoteDataModule.explorePosts = []
        remoteDataModule.exploreVideos = []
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

    // The list model's rows carry, beside the real roles, what the fake module answers for the
    // row: `supportedMonitors` (model names), `monitorConnected` and `forceUpdateStatus`.
    property QtObject applicationModule: QtObject {
        property ListModel applicationListModel: ListModel {}
        property int eachAppsForceUpdateStatus: 0
        property real downloadProgressEachAppsForceUpdate: 0
        property int downloadResult: 0
        property int installAllResult: 0

        signal applicationDownloadFailed()
        signal applicationsRunning(int triggerBy, var appNames)

        function row(index) { return applicationListModel.get(index) }

        function restartDownloadApplications() { controller.record("restartDownloadApplications") }
        function installEachAppsForceUpdate() { controller.record("installEachAppsForceUpdate") }
        function setEachAppsForceUpdateStatus(value) {
            controller.record("setEachAppsForceUpdateStatus", [value])
            eachAppsForceUpdateStatus = value
        }
        function downloadApplicationByIndex(index) {
            controller.record("downloadApplicationByIndex", [index])
            return downloadResult
        }
        function uninstallApplicationByIndex(index) { controller.record("uninstallApplicationByIndex", [index]) }
        function openApplicationByIndex(index) { controller.record("openApplicationByIndex", [index]) }
        function getApplicationSupportMonitorStatusByIndex(index, modelName) {
            controller.record("getApplicationSupportMonitorStatusByIndex", [index, modelName])
            const names = (row(index).supportedMonitors || "").split(",")
            return names.indexOf(modelName) >= 0 ? 1 : 0
        }
        function getIsApplicationSupportMonitorConnected(index) {
            controller.record("getIsApplicationSupportMonitorConnected", [index])
            return row(index).monitorConnected === true
        }
        function getApplicationForceUpdateStatus(index) {
            controller.record("getApplicationForceUpdateStatus", [index])
            return row(index).forceUpdateStatus || 0
        }
        function checkInstallAll(indices) {
            controller.record("checkInstallAll", [indices])
            return installAllResult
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

    // Detail records keyed by display name, as a test sets them.
    property QtObject applicationDetailModule: QtObject {
        property var details: ({})

        function field(name, key, empty) {
            const record = details[name]
            return record && record[key] !== undefined ? record[key] : empty
        }
        function getVersion(name) { return field(name, "version", "") }
        function getDescription(name) { return field(name, "description", "") }
        function getCompatibility(name) { return field(name, "compatibility", "") }
        function getUserGuide(name) { return field(name, "userGuide", "") }
        function getFeatures(name) { return field(name, "features", []) }
        function getSize(name) { return field(name, "size", "") }
        function getContent(name) { return field(name, "content", []) }
        function getMonitorList(name) { return field(name, "monitorList", ({})) }
    }
}
