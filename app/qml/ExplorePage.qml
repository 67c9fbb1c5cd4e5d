import QtQuick

// Placeholder: the posts and videos come with the explore page. It has no
// resetApplicationList, so the network's return leaves it alone.
Rectangle {
    id: root

    property int resetCount: 0

    color: "#FFFFFF"

    function resetPage() { ++resetCount }
}
