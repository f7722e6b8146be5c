package tessaly.manifest;

import java.io.PrintStream;
import java.util.List;

/** The listing of `--describe`: what an index table for a template is made from. */
final class Describe {
    private static final int VALUE_TYPE_FIRST_INT = 0x10;
    private static final int VALUE_TYPE_LAST_INT = 0x1F;

    private Describe() {
    }

    static void print(XmlDocument document, PrintStream out) throws ManifestException {
        out.println("encoding\t" + (document.pool.isUtf8() ? "UTF-8" : "UTF-16"));
        out.println("resourceMap\t" + document.resourceMapCount);
        XmlDocument.Attribute versionCode = document.root.attribute(XmlDocument.ANDROID_NAMESPACE, "versionCode");
        if (versionCode != null && versionCode.dataType >= VALUE_TYPE_FIRST_INT
                && versionCode.dataType <= VALUE_TYPE_LAST_INT) {
            out.println("versionCode\t" + versionCode.dataOffset);
        }
        for (Role role : Role.values()) {
            List<XmlDocument.Attribute> candidates = role.candidates(document);
            if (!candidates.isEmpty() && candidates.get(0).stringIndex() >= 0) {
                out.println(role.key + "\t" + candidates.get(0).stringIndex());
            }
        }
        for (int i = 0; i < document.pool.size(); i++) {
            out.println(i + "\t" + Printable.of(document.pool.get(i)));
        }
    }
}
