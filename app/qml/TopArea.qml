import QtQuick
import QtQuick.Controls
import QtQuick.Window

// The window's own title bar: it moves the window, toggles maximised on a double click and
// holds the window buttons.
Rectangle {
    id: root

    property var window: null
    readonly property bool maximized: window !== null && window.visibility === Window.Maximized
    property bool userAuthenticated: false
    property string userAvatarUrl: ""
    property alias avatarButton: avatarButton

    signal avatarClicked()

    function toggleMaximized() {
        if (!window)
            return
        if (maximized)
            window.showNormal()
        else
            window.showMaximized()
    }

    height: 61
    color: "#FFFFFF"

    MouseArea {
        anchors.fill: parent
        anchors.topMargin: 4
        onPressed: {
            if (root.window)
                root.window.startSystemMove()
        }
        onDoubleClicked: root.toggleMaximized()
    }

    SearchBox {
        anchors.centerIn: parent
        visible: false
    }

    LmAavatarButton {
        id: avatarButton
        objectName: "avatarButton"
        anchors.right: windowButtons.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        avatarUrl: root.userAuthenticated ? root.userAvatarUrl : ""
        onClicked: root.avatarClicked()
    }

    Row {
        id: windowButtons
        anchors.top: parent.top
        anchors.right: parent.right

        TitleBarButton {
            objectName: "minimizeButton"
            imageSource: ResourcesPath.minimizeButtonImage
            onClicked: {
                if (root.window)
                    root.window.showMinimized()
            }
        }
        TitleBarButton {
            objectName: "maximizeButton"
            imageSource: root.maximized ? ResourcesPath.maximizedButtonImage : ResourcesPath.maximizeButtonImage
            onClicked: root.toggleMaximized()
        }
        TitleBarButton {
            objectName: "closeButton"
            hoverColor: "#E81123"
            imageSource: ResourcesPath.closeButtonImage
            onClicked: Qt.quit()
        }
    }
}
