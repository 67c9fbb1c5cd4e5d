import QtQuick
import QtMultimedia

// A video in place: thumbnail and play image while stopped, play or pause under the mouse.
Rectangle {
    id: root

    property string source: ""
    property string thumbnail: ""
    property string playerState: "Stopped"
    property string errorText: ""
    property bool preloading: false
    property bool preloaded: false
    readonly property bool hovered: mouse.containsMouse
    readonly property alias mediaPlayer: player

    signal videoPlaybackStarted()
    signal playbackFailed(string errorText)

    function play() {
        if (playerState === "Error")
            return
        preloading = false
        player.play()
        playerState = "Playing"
        videoPlaybackStarted()
    }

    function pause() {
        player.pause()
        playerState = "Paused"
    }

    function toggle() {
        if (playerState === "Error")
            return
        if (playerState === "Playing")
            pause()
        else
            play()
    }

    // Back to the start with the thumbnail showing; the next pass of the mouse preloads again.
    function stopPlayback() {
        preloading = false
        preloaded = false
        player.pause()
        player.setPosition(0)
        if (playerState !== "Error")
            playerState = "Stopped"
    }

    // The first pass of the mouse shows the first frame: play, and pause once it plays.
    function preload() {
        if (playerState !== "Stopped" || preloaded || source === "")
            return
        preloaded = true
        preloading = true
        player.play()
    }

    color: "#000000"
    onSourceChanged: {
        preloaded = false
        preloading = false
        errorText = ""
        playerState = "Stopped"
    }

    MediaPlayer {
        id: player
        source: root.source
        videoOutput: output
        audioOutput: AudioOutput {}
        onPlaybackStateChanged: {
            if (playbackState === MediaPlayer.PlayingState && root.preloading) {
                root.preloading = false
                pause()
            }
        }
        onErrorOccurred: function(error, errorString) {
            root.preloading = false
            root.errorText = errorString
            root.playerState = "Error"
            root.playbackFailed(errorString)
        }
    }

    VideoOutput {
        id: output
        anchors.fill: parent
    }

    Image {
        objectName: "thumbnailImage"
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        source: root.thumbnail
        visible: root.playerState === "Stopped" && root.thumbnail !== "" && !root.preloaded
    }

    Image {
        objectName: "playImage"
        anchors.centerIn: parent
        width: 100
        height: 100
        sourceSize: Qt.size(200, 200)
        source: ResourcesPath.playButtonImage
        visible: root.playerState === "Stopped" || (root.playerState === "Paused" && root.hovered)
    }

    Image {
        objectName: "pauseImage"
        anchors.centerIn: parent
        width: 100
        height: 100
        sourceSize: Qt.size(200, 200)
        source: ResourcesPath.pauseButtonImage
        visible: root.playerState === "Playing" && root.hovered
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: root.playerState !== "Error"
        onEntered: root.preload()
        onClicked: root.toggle()
    }

    Rectangle {
        objectName: "errorOverlay"
        anchors.fill: parent
        visible: root.playerState === "Error"
        color: Qt.rgba(0, 0, 0, 0.6)
        Text {
            objectName: "errorText"
            anchors.fill: parent
            anchors.margins: 16
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: qsTr("Can't load video\n") + root.errorText
            font.pixelSize: 20
            color: "#FFFFFF"
        }
        // Swallows clicks while the error shows.
        MouseArea { anchors.fill: parent }
    }
}
