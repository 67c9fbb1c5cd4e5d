import QtQuick

// The shared look of the dialogs: white card, close button, icon, title and text.
Rectangle {
    id: frame

    property string title
    property string description
    property string iconSource: ResourcesPath.appIconImage
    property alias textItem: descriptionText
    property alias titleItem: titleText

    signal closeClicked()

    width: 392
    radius: 11
    color: "#FFFFFF"

    DialogCloseButton {
        id: closeButton
        objectName: "closeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        onClicked: frame.closeClicked()
    }

    Image {
        id: icon
        width: 61
        height: 61
        anchors.horizontalCenter: parent.horizontalCenter
        y: 64 - height / 2
        source: frame.iconSource
        sourceSize: Qt.size(122, 122)
        fillMode: Image.PreserveAspectFit
    }

    Text {
        id: titleText
        objectName: "titleText"
        width: 360
        anchors.horizontalCenter: parent.horizontalCenter
        y: 159 - height / 2
        text: frame.title
        font.pixelSize: 21
        font.bold: true
        color: "#1F1F1F"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Text {
        id: descriptionText
        objectName: "descriptionText"
        width: 360
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: titleText.bottom
        anchors.topMargin: 34
        text: frame.description
        font.pixelSize: 16
        color: "#5C5C5C"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
