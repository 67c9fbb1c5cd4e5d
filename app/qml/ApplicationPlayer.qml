import QtQuick
import QtQuick.Controls
import "ApplicationDownloadHelper.js" as Helper

// Plays a video or shows a picture of an application's detail, over the whole window.
PopupPage {
    id: root

    property string mediaSource: ""
    property string thumbnail: ""
    property bool isVideo: false
    readonly property alias videoPlayer: video
    readonly property alias mediaArea: area

    function setInformation(source, thumbnail) {
        video.stopPlayback()
        isVideo = Helper.isVideoAddress(source)
        root.thumbnail = isVideo ? thumbnail : ""
        mediaSource = source
    }

    onClosed: video.stopPlayback()

    Rectangle {
        id: area
        objectName: "mediaArea"
        readonly property real availableWidth: Math.max(0, root.width - 445 - 145)
        readonly property real availableHeight: Math.max(0, root.height - (172 + 89))
        width: Math.min(availableWidth, availableHeight * 1330 / 819)
        height: width * 819 / 1330
        x: 445 + (availableWidth - width) / 2
        y: (root.height - height) / 2 + (172 - 89) / 2
        radius: 8
        color: "#000000"
        clip: true

        CustomedVideoPlayer {
            id: video
            objectName: "videoPlayer"
            anchors.fill: parent
            visible: root.isVideo
            source: root.isVideo ? root.mediaSource : ""
            thumbnail: root.thumbnail
            onPlaybackFailed: function(text) { console.warn("Video loading failed:", text) }
        }

        Image {
            id: picture
            objectName: "pictureImage"
            anchors.fill: parent
            visible: !root.isVideo
            source: root.isVideo ? "" : root.mediaSource
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }

        CustomedBusyIndicator {
            objectName: "pictureBusyIndicator"
            anchors.centerIn: parent
            shown: !root.isVideo && picture.status === Image.Loading
        }
    }

    DialogCloseButton {
        objectName: "playerCloseButton"
        x: area.x + area.width + 40
        y: area.y - 10
        onClicked: root.close()
    }
}
