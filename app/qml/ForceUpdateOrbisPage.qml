import QtQuick
import Controller

// The program's own required update; it follows the self-update status and cannot be dismissed.
Rectangle {
    id: root

    readonly property bool blocking: true
    property string iconSource: ResourcesPath.forceUpdatePageIconImage
    property var currentTarget: null
    property bool waiting: false
    readonly property int status: Controller.softwareUpdateModule.status
    readonly property bool downloading: status === SoftwareUpdateEnum.Downloading
    readonly property bool installing: status === SoftwareUpdateEnum.Installing
    readonly property bool failed: status === SoftwareUpdateEnum.InstallUpdate
    readonly property bool base: !downloading && !installing && !failed

    signal confirmed()

    function startUpdate() {
        waiting = true
        Controller.softwareUpdateModule.installUpdate()
    }

    onStatusChanged: waiting = false

    width: 392
    height: 412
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
            text: root.failed ? qsTr("Update Failed") : qsTr("Update Required")
            font.pixelSize: 24
            font.bold: true
            color: "#1F1F1F"
        }
        Text {
            objectName: "bodyText"
            width: parent.width
            visible: !root.failed
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.downloading ? qsTr("Downloading new update..")
                : (root.installing ? qsTr("Installing...")
                   : qsTr("To access the latest features and ensure full compatibility, this update is required. The application will restart to complete the process.\nThe following update includes:"))
            font.pixelSize: 16
            color: "#5C5C5C"
        }
        Column {
            objectName: "updateList"
            visible: root.base
            Text { text: qsTr("• Orbiscope"); font.pixelSize: 16; color: "#5C5C5C" }
            Text { text: qsTr("• Apps installed via Orbiscope"); font.pixelSize: 16; color: "#5C5C5C" }
        }
        UpdateProgressBar {
            objectName: "progressBar"
            visible: root.downloading
            value: Controller.softwareUpdateModule.downloadProgress
        }
        DialogButton {
            objectName: "updateButton"
            width: 360
            visible: root.base || root.failed
            hoverColor: "#41538A"
            pressColor: "#41538A"
            text: root.failed ? qsTr("Try Again") : qsTr("Update")
            onClicked: root.startUpdate()
        }
    }
}
