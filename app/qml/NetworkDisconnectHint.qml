import QtQuick
import Controller

// The bar above the pages while the network is away.
Rectangle {
    id: root

    height: 48
    color: "#5C5C5C"
    visible: Controller.systemStatusModule.showNetworkDisconnect

    Text {
        id: hintText
        objectName: "hintText"
        anchors.centerIn: parent
        text: qsTr("No network connection found. It is recommended to reconnect to get the latest updates.")
        font.pixelSize: 16
        font.bold: true
        color: "#FFFFFF"
    }

    Image {
        width: 24
        height: 24
        anchors.right: hintText.left
        anchors.rightMargin: 34
        anchors.verticalCenter: parent.verticalCenter
        source: ResourcesPath.networkDisconnectIconImage
        sourceSize: Qt.size(48, 48)
    }
}
