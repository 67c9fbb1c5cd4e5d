import QtQuick
import Controller

// The program's self-update entry on the Settings page; its text follows the update status.
Item {
    id: root

    readonly property int status: Controller.softwareUpdateModule ? Controller.softwareUpdateModule.status : 0
    readonly property bool busy: status === SoftwareUpdateEnum.Checking
                                 || status === SoftwareUpdateEnum.Downloading
                                 || status === SoftwareUpdateEnum.ForceUpdate
    readonly property string text: {
        switch (status) {
        case SoftwareUpdateEnum.Checking: return qsTr("Checking...")
        case SoftwareUpdateEnum.IsLatestVersion: return qsTr("You are on the latest version!")
        case SoftwareUpdateEnum.InstallUpdate: return qsTr("Install available updates")
        case SoftwareUpdateEnum.Downloading: return qsTr("Downloading...")
        case SoftwareUpdateEnum.Installing: return qsTr("Installing...")
        default: return qsTr("Check for Updated")
        }
    }

    function activate() {
        if (status === SoftwareUpdateEnum.Check)
            Controller.softwareUpdateModule.checkUpdate()
        else if (status === SoftwareUpdateEnum.InstallUpdate)
            Controller.softwareUpdateModule.installUpdate()
    }

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight

    Text {
        id: label
        objectName: "updateText"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font.pixelSize: 14
        font.bold: true
        color: "#DB0025"
        horizontalAlignment: Text.AlignRight

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.activate()
        }
    }

    CustomedBusyIndicator {
        objectName: "updateBusy"
        anchors.right: label.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        scaleAnimated: false
        shown: root.busy
    }
}
