import QtQuick
import Qt5Compat.GraphicalEffects
import "ApplicationDownloadHelper.js" as Helper

// The account popup while signed in: who, "Settings" and "Logout".
Item {
    id: card

    property string userName: ""
    property string userEmail: ""
    property string avatarUrl: ""
    property bool isLoggingOut: false
    property bool loginFlowActive: false

    signal userLoginClicked(var user)
    signal userLogoutClicked()
    signal settingsClicked()

    // The account service's own settings page, on the host of its sign-in address.
    function accountSettingsUrl() {
        const endpoint = String(oauth.authorizationEndpoint || "")
        const match = /^(https?:\/\/[^\/?#]+)/i.exec(endpoint)
        return match ? match[1] + "/account/settings" : ""
    }

    function logout() {
        if (isLoggingOut)
            return
        isLoggingOut = true
        oauth.logout()
        userLogoutClicked()
    }

    width: 320
    height: 170

    Connections {
        target: oauth
        function onSignedOut() {
            card.userName = ""
            card.userEmail = ""
            card.avatarUrl = ""
            card.isLoggingOut = false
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

        Item {
            id: header
            objectName: "accountHeader"
            x: 8
            y: 11
            width: parent.width - 16
            height: 54

            LmAavatarButton {
                id: avatar
                objectName: "cardAvatar"
                anchors.verticalCenter: parent.verticalCenter
                ringWidth: 2
                avatarUrl: card.avatarUrl
                onClicked: Helper.openWebLink(card.accountSettingsUrl())
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: Helper.openWebLink(card.accountSettingsUrl())
            }
            Column {
                anchors.left: avatar.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                LmAelidedText {
                    objectName: "userName"
                    text: card.userName
                    font.weight: 500
                    color: "#1F1F1F"
                }
                LmAelidedText {
                    objectName: "userEmail"
                    text: card.userEmail
                    font.weight: 400
                    color: "#5C5C5C"
                }
            }
        }

        Rectangle {
            x: 8
            anchors.top: header.bottom
            anchors.topMargin: 4
            width: parent.width - 16
            height: 1
            color: "#D4D4D4"
        }

        Column {
            x: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            width: parent.width - 16
            LmAcardRow {
                objectName: "settingsRow"
                width: parent.width
                iconSource: ResourcesPath.lmaLoggedinSettingIconImage
                text: qsTr("Settings")
                onClicked: card.settingsClicked()
            }
            LmAcardRow {
                objectName: "logoutRow"
                width: parent.width
                iconSource: ResourcesPath.lmaLoggedinLogoutIconImage
                text: qsTr("Logout")
                onClicked: card.logout()
            }
        }
    }
}
