import QtQuick
import Qt5Compat.GraphicalEffects

// The account popup while signed out: "Log in" and "Settings".
Item {
    id: card

    property bool loginFlowActive: false

    signal userLoginClicked(var user)
    signal userLogoutClicked()
    signal settingsClicked()

    width: 320
    height: 122

    Connections {
        target: oauth
        // The access token goes straight on to the user-information request and nowhere else.
        function onTokensReady(accessToken, refreshToken, idToken) {
            console.log("[LmA] tokens received, fetching user info")
            oauth.fetchUserInfo(accessToken)
        }
        function onUserInfoReady(name, email, picture) {
            card.userLoginClicked({ name: name, email: email, avatarUrl: picture })
        }
    }

    DropShadow {
        anchors.fill: frame
        source: frame
        radius: 8
        samples: 17
        verticalOffset: 2
        color: "#20000000"
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 8
        color: "#FFFFFF"
        border.color: "#D4D4D4"
        border.width: 1

        Rectangle {
            id: loginRow
            objectName: "loginRow"
            x: 8
            y: 8
            width: parent.width - 16
            height: 54
            radius: 6
            color: loginMouse.containsMouse && !card.loginFlowActive ? "#F2F2F2" : "transparent"

            Image {
                id: loginIcon
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                sourceSize: Qt.size(72, 72)
                source: ResourcesPath.lmaLoginIconImage
            }
            Column {
                anchors.left: loginIcon.right
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "loginText"
                    text: qsTr("Log in")
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: "#1F1F1F"
                }
                Text {
                    text: qsTr("Use Lumora Account")
                    font.pixelSize: 14
                    color: "#5C5C5C"
                }
            }
            MouseArea {
                id: loginMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: card.loginFlowActive ? Qt.BusyCursor : Qt.PointingHandCursor
                onClicked: oauth.startLoginAttempt(card.loginFlowActive)
            }
        }

        Rectangle {
            x: 8
            anchors.top: loginRow.bottom
            anchors.topMargin: 4
            width: parent.width - 16
            height: 1
            color: "#D4D4D4"
        }

        LmAcardRow {
            objectName: "settingsRow"
            x: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            width: parent.width - 16
            iconSource: ResourcesPath.lmaLoggedinSettingIconImage
            text: qsTr("Settings")
            onClicked: card.settingsClicked()
        }
    }
}
