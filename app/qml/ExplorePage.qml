import QtQuick
import QtQuick.Controls
import Controller
import "ApplicationDownloadHelper.js" as Helper

// The maker's recent posts, each opening its article, and videos played in place, one at a
// time. It has no resetApplicationList, so the network's return leaves it alone.
Rectangle {
    id: root

    property var confirmPage: null
    property var tutorialPage: null
    property var supportDevices: null
    property var applicationPlayer: null
    property var currentPlayer: null
    readonly property string languageTag: languageManager.currentLanguageCode.replace("_", "-")
    readonly property alias flickable: flick
    readonly property alias posts: postRepeater
    readonly property alias videos: videoRepeater

    function resetPage() { flick.contentY = 0 }

    function textFor(texts) {
        return texts && texts[languageTag] ? texts[languageTag] : ""
    }

    // A player started from a click stops the one that played before.
    function playerStarted(player) {
        if (currentPlayer && currentPlayer !== player)
            currentPlayer.stopPlayback()
        currentPlayer = player
    }

    color: "#FFFFFF"

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.rightMargin: 4
        anchors.bottomMargin: 4
        clip: true
        contentWidth: Math.max(width, 788 + 100)
        contentHeight: column.y + column.height + 32
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 32
            y: 24
            width: flick.contentWidth - 64

            Text {
                objectName: "recentPostTitle"
                text: qsTr("Recent Post")
                font.pixelSize: 18
                font.bold: true
                color: "#1F1F1F"
            }
            Item { width: 1; height: 35 }
            Flow {
                width: column.width
                Repeater {
                    id: postRepeater
                    model: Controller.remoteDataModule.explorePosts
                    delegate: Item {
                        id: post
                        required property var modelData
                        required property int index
                        readonly property string title: root.textFor(modelData.title)
                        readonly property string description: root.textFor(modelData.description)
                        objectName: "post" + index
                        width: 527
                        height: 486

                        Item {
                            width: 503
                            height: 466
                            Image {
                                id: picture
                                objectName: "postImage"
                                width: 503
                                height: 319
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                source: post.modelData.imageSource ? post.modelData.imageSource : ""
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: picture.status === Image.Ready
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: Helper.openWebLink(post.modelData.link)
                                }
                            }
                            // Only while loading: a post without a picture, or whose picture
                            // fails, would otherwise turn forever.
                            CustomedBusyIndicator {
                                objectName: "postBusyIndicator"
                                anchors.centerIn: picture
                                shown: picture.status === Image.Loading
                            }
                            Text {
                                id: postTitle
                                objectName: "postTitle"
                                anchors.top: picture.bottom
                                anchors.topMargin: 22
                                width: 503
                                text: post.title
                                font.pixelSize: 18
                                font.bold: true
                                color: "#1F1F1F"
                                elide: Text.ElideRight
                            }
                            Text {
                                id: postDescription
                                objectName: "postDescription"
                                anchors.top: postTitle.bottom
                                anchors.topMargin: 16
                                width: 503
                                text: post.description
                                font.pixelSize: 14
                                color: "#5C5C5C"
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Text {
                                objectName: "readPost"
                                anchors.top: postDescription.bottom
                                anchors.topMargin: 22
                                text: qsTr("Read Post")
                                font.pixelSize: 14
                                font.bold: true
                                color: "#DB0025"
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: Helper.openWebLink(post.modelData.link)
                                }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 68 }
            Text {
                objectName: "videoTitle"
                text: qsTr("Video")
                font.pixelSize: 18
                font.bold: true
                color: "#1F1F1F"
            }
            Item { width: 1; height: 35 }
            Flow {
                width: column.width
                Repeater {
                    id: videoRepeater
                    model: Controller.remoteDataModule.exploreVideos
                    delegate: Item {
                        id: videoCell
                        required property var modelData
                        required property int index
                        readonly property alias player: player
                        objectName: "video" + index
                        width: 788
                        height: 369
                        CustomedVideoPlayer {
                            id: player
                            width: 768
                            height: 347
                            source: videoCell.modelData.link ? videoCell.modelData.link : ""
                            thumbnail: videoCell.modelData.thumbnail ? videoCell.modelData.thumbnail : ""
                            onVideoPlaybackStarted: root.playerStarted(player)
                        }
                    }
                }
            }
        }
    }
}
