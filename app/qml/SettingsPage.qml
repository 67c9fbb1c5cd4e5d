import QtQuick
import QtQuick.Controls
import Controller

// Program version and self-update, language, the tutorial again, and the rights notice.
Rectangle {
    id: root

    property var tutorialPage: null
    readonly property string versionText: Qt.application.version !== "" ? "v" + Qt.application.version : ""

    color: "#F2F2F2"

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 561
        height: 433
        radius: 11
        color: "#FFFFFF"
        border.color: "#e9e9e9"

        Text {
            id: title
            objectName: "settingTitle"
            x: 24
            y: 62 - height
            text: qsTr("Setting")
            font.pixelSize: 20
            font.bold: true
            color: "#1F1F1F"
        }

        Text {
            id: versionLabel
            objectName: "versionLabel"
            x: 24
            anchors.top: title.bottom
            anchors.topMargin: 24
            text: qsTr("Version")
            font.pixelSize: 14
            font.bold: true
            color: "#1F1F1F"
        }

        SoftwareUpdateButton {
            objectName: "softwareUpdateButton"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: versionLabel.verticalCenter
        }

        Text {
            id: versionValue
            objectName: "versionValue"
            x: 24
            anchors.top: versionLabel.bottom
            anchors.topMargin: 4
            text: root.versionText
            font.pixelSize: 14
            color: "#DB0025"
        }

        Text {
            id: languageLabel
            objectName: "languageLabel"
            x: 24
            anchors.top: versionValue.bottom
            anchors.topMargin: 20
            text: qsTr("Language")
            font.pixelSize: 14
            font.bold: true
            color: "#1F1F1F"
        }

        ComboBox {
            id: languageBox
            objectName: "languageBox"
            x: 24
            anchors.top: languageLabel.bottom
            anchors.topMargin: 8
            width: 513
            height: 48
            model: ["English", "繁體中文"]
            currentIndex: languageManager.currentLanguageCode === "zh_TW" ? 1 : 0
            onActivated: function(index) {
                focus = false
                languageManager.changeLanguage(index === 1 ? "zh_TW" : "en_US")
            }
        }

        Text {
            id: tutorialEntry
            objectName: "tutorialEntry"
            x: 24
            anchors.top: languageBox.bottom
            anchors.topMargin: 20
            text: qsTr("Onboarding Tutorial")
            font.family: "Open Sans"
            font.pixelSize: 16
            color: "#DB0025"

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    if (root.tutorialPage)
                        root.tutorialPage.open()
                }
            }
        }

        Text {
            id: rightsHeading
            objectName: "rightsHeading"
            x: 24
            anchors.top: tutorialEntry.bottom
            anchors.topMargin: 24
            text: qsTr("Copyright")
            font.pixelSize: 14
            font.bold: true
            color: "#1F1F1F"
        }

        Text {
            objectName: "rightsText"
            x: 24
            width: 513
            anchors.top: rightsHeading.bottom
            anchors.topMargin: 8
            text: qsTr("© Lumora Corporation. All rights reserved.\nLumora and Orbiscope are trademarks of Lumora Corporation.")
            font.pixelSize: 14
            color: "#5C5C5C"
            wrapMode: Text.Wrap
        }
    }
}
