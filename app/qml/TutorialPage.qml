import QtQuick
import QtQuick.Controls
import Controller

// Four slides that introduce the program. Skipping or finishing it is remembered, so it is
// not shown again at the next start.
PopupPage {
    id: root

    property alias currentIndex: slideList.currentIndex
    readonly property bool lastSlide: slideList.currentIndex === slideModel.count - 1
    readonly property var currentSlide: slideRevision >= 0 && slideList.currentIndex >= 0
                                        && slideList.currentIndex < slideModel.count
                                        ? slideModel.get(slideList.currentIndex) : null
    property ListModel slideModel: ListModel {}
    property int slideRevision: 0

    signal confirmed()

    function slideRows() {
        return [
            { image: ResourcesPath.tutorial1Image, title: qsTr("Welcome to\n Lumora Orbiscope!"),
              text: qsTr("It is a cutting-edge interface that simplifies control for all software associated with our displays and designed to revolutionize your user experience by providing a unified platform for managing and optimizing software services. Get ready for a display revolution!") },
            { image: ResourcesPath.tutorial2Image, title: qsTr("Monitors & Software applications"),
              text: qsTr("No matter which Lumora display series you own, easily connect multiple screens and discover a myriad of corresponding software services.") },
            { image: ResourcesPath.tutorial3Image, title: qsTr("Explore"),
              text: qsTr("Explore the latest Lumora products and hottest news through the \"Explore\" feature.") },
            { image: ResourcesPath.tutorial4Image, title: qsTr("Enjoy & Start"),
              text: qsTr("Embark on an enjoyable journey with the Lumora Orbiscope – start exploring now!") }
        ]
    }

    function buildSlides() {
        const rows = slideRows()
        if (slideModel.count !== rows.length) {
            slideModel.clear()
            for (let i = 0; i < rows.length; ++i)
                slideModel.append(rows[i])
            ++slideRevision
            return
        }
        for (let j = 0; j < rows.length; ++j)
            slideModel.set(j, rows[j])
        ++slideRevision
    }

    function goTo(index) {
        if (index >= 0 && index < slideModel.count)
            slideList.currentIndex = index
    }

    function finish() {
        slideList.positionViewAtBeginning()
        slideList.currentIndex = 0
        root.close()
        Controller.configModule.setValue(ConfigDataEnum.SkipTutorialPage, true)
    }

    function next() {
        if (lastSlide) {
            finish()
            root.confirmed()
            return
        }
        goTo(slideList.currentIndex + 1)
    }

    Component.onCompleted: buildSlides()
    onAboutToShow: {
        slideList.currentIndex = 0
        slideList.positionViewAtBeginning()
    }

    Connections {
        target: languageManager
        function onLanguageChanged() { root.buildSlides() }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 605
        height: 700
        radius: 11
        color: "#FFFFFF"

        Text {
            objectName: "slideTitle"
            width: 509
            anchors.horizontalCenter: parent.horizontalCenter
            y: 38.5
            text: root.currentSlide ? root.currentSlide.title : ""
            font.pixelSize: 28
            font.bold: true
            color: "#1F1F1F"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        ListView {
            id: slideList
            objectName: "slideList"
            width: 509
            height: 300
            anchors.horizontalCenter: parent.horizontalCenter
            y: 156.5
            clip: true
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 500
            boundsBehavior: Flickable.StopAtBounds
            model: slideModel
            delegate: Image {
                required property string image
                width: 509
                height: 300
                source: image
                sourceSize: Qt.size(1018, 600)
                fillMode: Image.PreserveAspectFit
            }

            // The left third goes back, the right third forward.
            MouseArea {
                objectName: "slideClickArea"
                anchors.fill: parent
                onClicked: function(mouse) {
                    if (mouse.x < width / 3)
                        root.goTo(slideList.currentIndex - 1)
                    else if (mouse.x > width * 2 / 3)
                        root.goTo(slideList.currentIndex + 1)
                }
            }
        }

        Text {
            objectName: "slideText"
            width: 509
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 125.5
            text: root.currentSlide ? root.currentSlide.text : ""
            font.pixelSize: 16
            color: "#5C5C5C"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 36.5
            spacing: 10

            Repeater {
                model: slideModel.count
                delegate: Rectangle {
                    required property int index
                    objectName: "dot" + index
                    width: 8
                    height: 8
                    radius: 4
                    color: index === slideList.currentIndex ? "#DB0025" : "#757575"

                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        onClicked: root.goTo(parent.index)
                    }
                }
            }
        }

        DialogButton {
            objectName: "skipButton"
            outlined: true
            anchors.left: parent.left
            anchors.leftMargin: 48
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            text: qsTr("Skip")
            onClicked: root.finish()
        }

        DialogButton {
            objectName: "nextButton"
            anchors.right: parent.right
            anchors.rightMargin: 48
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            text: root.lastSlide ? qsTr("Get Started") : qsTr("Next")
            onClicked: root.next()
        }
    }
}
