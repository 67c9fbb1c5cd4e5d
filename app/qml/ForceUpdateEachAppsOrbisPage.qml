import QtQuick
import Controller

// The installed applications' required update; it follows the application module's status
// and cannot be dismissed.
Rectangle {
    id: root

    readonly property bool blocking: true
    property string iconSource: ResourcesPath.forceUpdatePageIconImage
    property var currentTarget: null
    property bool waiting: false
    readonly property int status: Controller.applicationModule.eachAppsForceUpdateStatus
    readonly property bool downloading: status === ApplicationInfoEnum.Downloading
    readonly property bool installing: status === ApplicationInfoEnum.Installing
    readonly property bool failed: status === ApplicationInfoEnum.FailInstall

    signal confirmed()

    function startUpdate() {
        waiting = true
        Controller.applicationModule.installEachAppsForceUpdate()
    }

    onStatusChanged: waiting = false

    width: 392
    height: 398
    radius: 11
    color: "#FFFFFF"

    CustomedBusyIndicator {
        objectName: "waitingIndicator"
        anchors.centerIn: parent
        width: 54
        height: 54
        scaleAnimated: false
        shown: root.waiting
    }

    Column {
        objectName: "pageContent"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        width: 360
        spacing: 16
        visible: !root.waiting

        UpdateIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            warning: root.failed
        }
        Text {
            objectName: "titleText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.downloading ? qsTr("Downloading Updates")
                : (root.installing ? qsTr("Installing Updates")
                   : (root.failed ? qsTr("Complete Pending Updates") : qsTr("Update Required")))
            font.pixelSize: 24
            font.bold: true
            color: "#1F1F1F"
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "bodyText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.downloading ? qsTr("Getting the latest app versions. Please wait while the downloads complete.")
                : (root.installing ? qsTr("Installing the update now. This may take a moment - please don't close the window.")
                   : (root.failed ? qsTr("Some apps were not fully updated. Please complete the updates to ensure compatibility with latest Orbiscope.")
                      : qsTr("Some apps need to be updated to work properly with the latest Orbiscope. Please update them before continuing.")))
            font.pixelSize: 16
            color: "#5C5C5C"
        }
        UpdateProgressBar {
            objectName: "progressBar"
            visible: root.downloading
            value: Controller.applicationModule.downloadProgressEachAppsForceUpdate
        }
        DialogButton {
            objectName: "updateButton"
            width: 360
            visible: !root.downloading && !root.installing
            hoverColor: "#41538A"
            pressColor: "#41538A"
            text: root.failed ? qsTr("Complete Update") : qsTr("Update Now")
            onClicked: root.startUpdate()
        }
    }
}
