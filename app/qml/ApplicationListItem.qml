import QtQuick
import QtQuick.Controls
import Controller
import "ApplicationDownloadHelper.js" as Helper

// One catalogue card: icon, name, version, description and the action for its state.
Rectangle {
    id: card

    property int appIndex: -1
    property string appName: ""
    property string version: ""
    property string iconSource: ""
    property int itemStatus: ApplicationInfoEnum.Install
    property int appStatus: ApplicationInfoEnum.NotInstalled
    property real progress: 0
    property var descriptions: ({})
    property string plainDescription: ""
    property string appSource: ""
    property string link: ""
    property bool showDescription: true
    property var confirmPage: null
    property Item boundary: null

    readonly property bool linkOnly: appSource.indexOf("Link") >= 0
    readonly property bool hasUpdate: appStatus === ApplicationInfoEnum.HasNewVersion
    readonly property string versionText: version === "" ? "" : "v" + version
    readonly property string descriptionText: {
        const texts = descriptions || {}
        const code = languageManager.currentLanguageCode
        if (texts[code])
            return texts[code]
        if (texts["en_US"])
            return texts["en_US"]
        return plainDescription
    }
    readonly property string buttonState: linkOnly ? "None"
        : (itemStatus === ApplicationInfoEnum.Install ? "Install"
           : (itemStatus === ApplicationInfoEnum.Open ? "Open" : "None"))
    readonly property bool hovered: cardHover.hovered

    signal learnMore()

    // Loads a dialog into the shared confirm popup on behalf of this card.
    function openConfirmPage(pageName) {
        return Helper.openConfirmFor(card, confirmPage, ResourcesPath.resources + pageName + ".qml")
    }

    function runAction() {
        if (itemStatus === ApplicationInfoEnum.Install)
            Helper.install(Controller, card)
        else if (itemStatus === ApplicationInfoEnum.Open)
            Helper.open(Controller, card)
    }

    function chooseOption(option) {
        if (option === MoreOptionModel.Update)
            Helper.update(Controller, card)
        else
            Helper.remove(Controller, card)
    }

    height: 224
    radius: 16
    color: "#FFFFFF"
    border.width: 1
    border.color: hovered ? "#A4A4A4" : "#D4D4D4"

    HoverHandler { id: cardHover }

    MouseArea {
        anchors.fill: parent
        onClicked: card.learnMore()
    }

    Image {
        id: icon
        x: 24
        y: 24
        width: 64
        height: 64
        source: card.iconSource
        sourceSize: Qt.size(128, 128)
        fillMode: Image.PreserveAspectFit
    }

    Text {
        id: nameText
        objectName: "nameText"
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: moreButton.left
        anchors.rightMargin: 8
        y: 30
        text: card.appName
        font.pixelSize: 18
        font.bold: true
        color: "#1F1F1F"
        elide: Text.ElideRight
    }

    Text {
        objectName: "versionText"
        anchors.left: nameText.left
        anchors.top: nameText.bottom
        anchors.topMargin: 4
        visible: !card.linkOnly
        text: card.versionText
        font.pixelSize: 14
        color: "#5C5C5C"
    }

    Text {
        objectName: "descriptionText"
        x: 24
        y: 104
        width: card.width - 48
        visible: card.showDescription
        text: card.descriptionText
        font.pixelSize: 14
        color: "#5C5C5C"
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    AbstractButton {
        id: moreButton
        objectName: "moreButton"
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        width: 30
        height: 30
        hoverEnabled: true
        visible: !card.linkOnly && (card.itemStatus === ApplicationInfoEnum.Install
                                    || card.itemStatus === ApplicationInfoEnum.Open)
        contentItem: Image {
            source: moreButton.hovered ? ResourcesPath.moreHoveredImage : ResourcesPath.moreImage
            sourceSize: Qt.size(60, 60)
        }
        background: null
        onClicked: moreOption.openBelow(moreButton)

        Rectangle {
            objectName: "updateDot"
            anchors.top: parent.top
            anchors.right: parent.right
            width: 8
            height: 8
            radius: 4
            color: "#DB0025"
            visible: card.hasUpdate
        }
    }

    MoreOption {
        id: moreOption
        objectName: "moreOption"
        parent: card.boundary ? card.boundary : card
        boundary: card.boundary
        updateEnabled: card.hasUpdate
        removeEnabled: card.itemStatus === ApplicationInfoEnum.Open
        onOptionChosen: function(option) { card.chooseOption(option) }
    }

    ApplicationButton {
        id: actionButton
        x: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        buttonState: card.buttonState
        onClicked: card.runAction()
    }

    AbstractButton {
        id: getButton
        objectName: "getButton"
        x: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: 52
        height: 37
        visible: card.linkOnly
        hoverEnabled: true
        text: qsTr("Get")
        background: Rectangle {
            radius: 8
            color: getButton.hovered ? "#F2F2F2" : "#FFFFFF"
            border.color: "#D4D4D4"
        }
        contentItem: Text {
            text: getButton.text
            font.pixelSize: 14
            font.bold: true
            color: "#1F1F1F"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: Helper.openWebLink(card.link)
    }

    CustomedProgress {
        id: progressCircle
        objectName: "progressCircle"
        x: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: 37
        height: 37
        value: card.progress
        shown: card.itemStatus === ApplicationInfoEnum.Progress
    }

    Text {
        objectName: "progressText"
        anchors.left: progressCircle.right
        anchors.leftMargin: 8
        anchors.verticalCenter: progressCircle.verticalCenter
        visible: card.itemStatus === ApplicationInfoEnum.Progress
        text: Math.floor(card.progress * 100) + "%"
        font.pixelSize: 14
        font.bold: true
        color: "#DB0025"
    }

    CustomedBusyIndicator {
        objectName: "busyIndicator"
        x: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: 37
        height: 37
        shown: card.itemStatus === ApplicationInfoEnum.Wait
    }
}
