package tessaly.manifest;

import java.util.ArrayList;
import java.util.List;

/** What a replaced string stands for, and the attributes in a manifest that may carry it. */
enum Role {
    PACKAGE("package", "the package attribute of <manifest>"),
    APPLICATION_LABEL("applicationLabel", "android:label of <application>"),
    ACTIVITY_LABEL("activityLabel", "android:label of the launcher <activity>"),
    VERSION_NAME("versionName", "android:versionName of <manifest>"),
    PUBLISHER("publisher", "android:value of a <meta-data> in <application>");

    final String key;
    final String description;

    Role(String key, String description) {
        this.key = key;
        this.description = description;
    }

    List<XmlDocument.Attribute> candidates(XmlDocument document) throws ManifestException {
        XmlDocument.Element manifest = document.root;
        if (!manifest.name.equals("manifest")) {
            throw document.file.damaged("its root element is <" + manifest.name + ">, not <manifest>");
        }
        List<XmlDocument.Attribute> found = new ArrayList<>();
        switch (this) {
            case PACKAGE:
                add(found, manifest.attribute("", "package"));
                break;
            case VERSION_NAME:
                add(found, manifest.attribute(XmlDocument.ANDROID_NAMESPACE, "versionName"));
                break;
            default:
                for (XmlDocument.Element application : manifest.children("application")) {
                    addFromApplication(document, application, found);
                }
                break;
        }
        return found;
    }

    private void addFromApplication(XmlDocument document, XmlDocument.Element application,
            List<XmlDocument.Attribute> found) {
        if (this == APPLICATION_LABEL) {
            add(found, application.attribute(XmlDocument.ANDROID_NAMESPACE, "label"));
            return;
        }
        for (XmlDocument.Element child : application.children) {
            if (this == PUBLISHER && child.name.equals("meta-data")) {
                add(found, child.attribute(XmlDocument.ANDROID_NAMESPACE, "value"));
            } else if (this == ACTIVITY_LABEL && (child.name.equals("activity") || child.name.equals("activity-alias"))
                    && isLauncher(document, child)) {
                add(found, child.attribute(XmlDocument.ANDROID_NAMESPACE, "label"));
            }
        }
    }

    private static boolean isLauncher(XmlDocument document, XmlDocument.Element activity) {
        for (XmlDocument.Element filter : activity.children("intent-filter")) {
            if (hasNamed(document, filter, "action", "android.intent.action.MAIN")
                    && hasNamed(document, filter, "category", "android.intent.category.LAUNCHER")) {
                return true;
            }
        }
        return false;
    }

    private static boolean hasNamed(XmlDocument document, XmlDocument.Element parent, String childName,
            String value) {
        for (XmlDocument.Element child : parent.children(childName)) {
            XmlDocument.Attribute name = child.attribute(XmlDocument.ANDROID_NAMESPACE, "name");
            if (name != null && name.stringIndex() >= 0 && value.equals(document.pool.get(name.stringIndex()))) {
                return true;
            }
        }
        return false;
    }

    private static void add(List<XmlDocument.Attribute> found, XmlDocument.Attribute attribute) {
        if (attribute != null) {
            found.add(attribute);
        }
    }
}
