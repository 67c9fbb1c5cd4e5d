import QtQuick
import QtQuick.Controls

// The detail of the card last clicked, with "Back" to the grid.
Item {
    id: root

    property var supportDevices: null
    property var applicationPlayer: null
    property string currentAppName: ""
    readonly property alias detail: detail

    signal back()

    function show(name, version, description, iconPath, index, confirmPopup, itemStatus, progress,
                  status, source, link) {
        currentAppName = name
        detail.setInformation(name, version, description, iconPath, index, confirmPopup, itemStatus,
                              progress, status, source, link)
        visible = true
    }

    function hide() {
        currentAppName = ""
        visible = false
    }

    // The grid's changes of the application on show.
    function forwardState(name, value) {
        if (visible && name === currentAppName)
            detail.setState(value)
    }
    function forwardStatus(name, value) {
        if (visible && name === currentAppName)
            detail.setApplicationStatus(value)
    }
    function forwardProgress(name, value) {
        if (visible && name === currentAppName)
            detail.setDownloadProgress(value)
    }

    visible: false

    AbstractButton {
        id: backButton
        objectName: "backButton"
        x: 32
        y: 16
        width: 89
        height: 36
        hoverEnabled: true
        text: qsTranslate("ApplicationsPage", "Back")
        background: Rectangle {
            radius: 8
            color: backButton.hovered ? "#F2F2F2" : "#FFFFFF"
            border.color: "#D4D4D4"
        }
        contentItem: Row {
            spacing: 6
            leftPadding: 12
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: ResourcesPath.backImage
                sourceSize: Qt.size(32, 32)
                width: 16
                height: 16
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: backButton.text
                font.pixelSize: 14
                font.bold: true
                color: "#1F1F1F"
            }
        }
        onClicked: {
            root.hide()
            root.back()
        }
    }

    ApplicationInfo {
        id: detail
        objectName: "applicationInfo"
        anchors.fill: parent
        anchors.topMargin: 52
        supportDevices: root.supportDevices
        applicationPlayer: root.applicationPlayer
    }
}
