import QtQuick
import QtQuick.Controls
import Controller
import "ApplicationDownloadHelper.js" as Helper

// One application's detail: header with the card's actions, facts, description, media and
// features. The texts come from the detail module by display name.
Item {
    id: root

    property string appName: ""
    property string version: ""
    property string description: ""
    property string iconSource: ""
    property int appIndex: -1
    property var confirmPage: null
    property int itemStatus: ApplicationInfoEnum.Install
    property real progress: 0
    property int appStatus: ApplicationInfoEnum.NotInstalled
    property string compatibility: ""
    property string userGuide: ""
    property var features: []
    property string size: ""
    property var content: []
    property bool linkOnly: false
    property string link: ""
    property var supportDevices: null
    property var applicationPlayer: null
    readonly property bool hasUpdate: appStatus === ApplicationInfoEnum.HasNewVersion
    readonly property alias flickable: flick

    function setInformation(name, version, description, iconPath, index, confirmPopup, itemState,
                            progress, status, source, link) {
        const details = Controller.applicationDetailModule
        appName = name
        iconSource = iconPath
        appIndex = index
        confirmPage = confirmPopup
        itemStatus = itemState
        root.progress = progress
        appStatus = status
        root.version = details.getVersion(name)
        root.description = details.getDescription(name)
        compatibility = details.getCompatibility(name)
        userGuide = details.getUserGuide(name)
        features = details.getFeatures(name)
        size = details.getSize(name)
        content = details.getContent(name)
        linkOnly = String(source).indexOf("Link") >= 0
        root.link = link
        if (supportDevices)
            supportDevices.setMonitorList(name)
        flick.contentX = 0
        flick.contentY = 0
    }

    function setState(state) { itemStatus = state }
    function setApplicationStatus(status) { appStatus = status }
    function setDownloadProgress(value) { progress = value }

    function openConfirmPage(pageName) {
        return Helper.openConfirmFor(root, confirmPage, ResourcesPath.resources + pageName + ".qml")
    }

    function runAction() {
        if (itemStatus === ApplicationInfoEnum.Install)
            Helper.install(Controller, root)
        else if (itemStatus === ApplicationInfoEnum.Open)
            Helper.open(Controller, root)
    }

    function playMedia(entry) {
        if (!applicationPlayer)
            return
        applicationPlayer.setInformation(entry.source ? entry.source : "",
                                         entry.thumbnail ? entry.thumbnail : "")
        applicationPlayer.open()
    }

    Item {
        id: header
        width: parent.width
        height: 184

        Image {
            id: icon
            x: 132
            y: 32
            width: 120
            height: 120
            source: root.iconSource
            sourceSize: Qt.size(240, 240)
            fillMode: Image.PreserveAspectFit
        }

        Text {
            id: nameText
            objectName: "detailName"
            anchors.left: icon.right
            anchors.leftMargin: 20
            y: 40
            text: root.appName
            font.pixelSize: 20
            font.bold: true
            color: "#1F1F1F"
        }

        ApplicationButton {
            id: actionButton
            objectName: "detailActionButton"
            anchors.left: nameText.left
            y: 95
            longForm: true
            buttonState: root.linkOnly ? "None"
                : (root.itemStatus === ApplicationInfoEnum.Install ? "Install"
                   : (root.itemStatus === ApplicationInfoEnum.Open ? "Open" : "None"))
            onClicked: root.runAction()
        }

        AbstractButton {
            id: getButton
            objectName: "detailGetButton"
            anchors.left: nameText.left
            y: 95
            width: 150
            height: 32
            visible: root.linkOnly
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
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: Helper.openWebLink(root.link)
        }

        AbstractButton {
            id: moreButton
            objectName: "detailMoreButton"
            x: nameText.x + 150 + 12
            y: 95
            width: 32
            height: 32
            hoverEnabled: true
            visible: !root.linkOnly && (root.itemStatus === ApplicationInfoEnum.Install
                                        || root.itemStatus === ApplicationInfoEnum.Open)
            background: null
            contentItem: Image {
                source: moreButton.hovered ? ResourcesPath.moreHoveredImage : ResourcesPath.moreImage
                sourceSize: Qt.size(64, 64)
            }
            onClicked: moreOption.openBelow(moreButton)

            Rectangle {
                objectName: "detailUpdateDot"
                anchors.top: parent.top
                anchors.right: parent.right
                width: 8
                height: 8
                radius: 4
                color: "#DB0025"
                visible: root.hasUpdate
            }
        }

        MoreOption {
            id: moreOption
            parent: root
            boundary: root
            updateEnabled: root.hasUpdate
            removeEnabled: root.itemStatus === ApplicationInfoEnum.Open
            onOptionChosen: function(option) {
                if (option === MoreOptionModel.Update)
                    Helper.update(Controller, root)
                else
                    Helper.remove(Controller, root)
            }
        }

        CustomedProgress {
            id: progressCircle
            objectName: "detailProgress"
            x: 284
            y: 95
            width: 32
            height: 32
            value: root.progress
            shown: root.itemStatus === ApplicationInfoEnum.Progress
        }

        Text {
            objectName: "detailProgressText"
            anchors.left: progressCircle.right
            anchors.leftMargin: 8
            anchors.verticalCenter: progressCircle.verticalCenter
            visible: root.itemStatus === ApplicationInfoEnum.Progress
            text: Math.floor(root.progress * 100) + "%"
            font.pixelSize: 14
            font.bold: true
            color: "#DB0025"
        }

        CustomedBusyIndicator {
            objectName: "detailBusy"
            x: 284
            y: 95
            width: 32
            height: 32
            shown: root.itemStatus === ApplicationInfoEnum.Wait
        }
    }

    Flickable {
        id: flick
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: Math.max(width, body.width + 132 + 32)
        contentHeight: body.height + 64
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            contentItem: Rectangle { implicitWidth: 7; radius: 3.5; color: "#7D7D7D"; opacity: 0.5 }
        }
        ScrollBar.horizontal: ScrollBar {
            policy: ScrollBar.AsNeeded
            contentItem: Rectangle { implicitHeight: 7; radius: 3.5; color: "#7D7D7D"; opacity: 0.5 }
        }

        Column {
            id: body
            x: 132
            y: 32
            width: 1292
            spacing: 32

            Row {
                id: infoRow
                spacing: 48
                Column {
                    objectName: "versionEntry"
                    visible: !root.linkOnly
                    spacing: 4
                    Text { text: qsTr("Version"); font.pixelSize: 14; color: "#5C5C5C" }
                    Text { objectName: "detailVersion"; text: root.version; font.pixelSize: 16; font.bold: true }
                }
                Column {
                    objectName: "sizeEntry"
                    spacing: 4
                    Text { text: qsTr("Size"); font.pixelSize: 14; color: "#5C5C5C" }
                    Text { objectName: "detailSize"; text: root.size; font.pixelSize: 16; font.bold: true }
                }
                Column {
                    spacing: 4
                    Text { text: qsTr("Compatibility"); font.pixelSize: 14; color: "#5C5C5C" }
                    Text { objectName: "detailCompatibility"; text: root.compatibility; font.pixelSize: 16; font.bold: true }
                }
                AbstractButton {
                    id: userGuideButton
                    objectName: "userGuideButton"
                    height: 40
                    width: guideRow.implicitWidth
                    hoverEnabled: true
                    // Drawn in its disabled look; only a web address is opened.
                    enabled: /^https?:\/\//i.test(root.userGuide)
                    background: null
                    contentItem: Row {
                        id: guideRow
                        spacing: 8
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24; height: 24
                            source: ResourcesPath.userGuideDisableIconImage
                            sourceSize: Qt.size(48, 48)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("User Guide")
                            font.pixelSize: 14
                            font.bold: true
                            color: "#ABABAB"
                        }
                    }
                    onClicked: Helper.openWebLink(root.userGuide)
                }
                AbstractButton {
                    id: supportButton
                    objectName: "supportDevicesButton"
                    height: 40
                    width: supportRow.implicitWidth
                    hoverEnabled: true
                    background: null
                    contentItem: Row {
                        id: supportRow
                        spacing: 8
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24; height: 24
                            source: supportButton.hovered ? ResourcesPath.supportDevicesHoveredIconImage
                                                          : ResourcesPath.supportDevicesIconImage
                            sourceSize: Qt.size(48, 48)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Support Devices")
                            font.pixelSize: 14
                            font.bold: true
                            color: supportButton.hovered || supportButton.checked ? "#4C71D2" : "#3C5AAA"
                        }
                    }
                    onClicked: {
                        if (root.supportDevices)
                            root.supportDevices.open()
                    }
                }
            }

            Rectangle { width: body.width; height: 1; color: "#D4D4D4" }

            Text {
                objectName: "detailDescription"
                width: 1292
                text: root.description
                font.pixelSize: 16
                color: "#5C5C5C"
                wrapMode: Text.Wrap
            }

            Rectangle { width: body.width; height: 1; color: "#D4D4D4" }

            Text { text: qsTr("Videos & Screenshots"); font.pixelSize: 18; font.bold: true; color: "#1F1F1F" }

            Row {
                spacing: 16
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    source: ResourcesPath.videoPreviousImage
                    sourceSize: Qt.size(64, 64)
                }
                Row {
                    spacing: 28
                    Repeater {
                        id: mediaRow
                        model: root.content
                        delegate: Item {
                            id: mediaCell
                            required property var modelData
                            required property int index
                            objectName: "mediaCell" + index
                            width: 412
                            height: 253
                            Rectangle {
                                id: mediaMask
                                anchors.fill: parent
                                radius: 4
                                color: "#F2F2F2"
                                clip: true
                                Image {
                                    id: mediaImage
                                    objectName: "mediaImage"
                                    anchors.fill: parent
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                    // A video without a thumbnail has no picture to show here.
                                    source: mediaCell.modelData.thumbnail ? mediaCell.modelData.thumbnail
                                          : (Helper.isVideoAddress(mediaCell.modelData.source) ? ""
                                                                                                : mediaCell.modelData.source)
                                }
                            }
                            // Only while loading: a cell without a picture, or whose picture
                            // fails, would otherwise turn forever.
                            CustomedBusyIndicator {
                                objectName: "mediaBusyIndicator"
                                anchors.centerIn: parent
                                shown: mediaImage.status === Image.Loading
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root.playMedia(mediaCell.modelData)
                            }
                        }
                    }
                }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    source: ResourcesPath.videoNextImage
                    sourceSize: Qt.size(64, 64)
                }
            }

            Rectangle { width: body.width; height: 1; color: "#D4D4D4" }

            Text { text: qsTr("Feature List"); font.pixelSize: 18; font.bold: true; color: "#1F1F1F" }

            Column {
                spacing: 8
                Repeater {
                    model: root.features
                    delegate: Text {
                        required property var modelData
                        width: 1292
                        text: " • " + modelData
                        font.pixelSize: 16
                        color: "#5C5C5C"
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
