package tessaly.manifest;

import java.util.Collections;
import java.util.HashMap;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Replaces strings of a compiled manifest at given pool indices, after checking that each index
 * is the string of the attribute it stands for and of nothing else. A wrong index table would
 * otherwise give an app with a broken name or package that nothing reports before a phone does.
 */
final class ManifestPatch {
    /** One text to write: its role, the new value and the pool index the caller gives for it. */
    static final class Slot {
        final Role role;
        final String value;
        final int index;

        Slot(Role role, String value, int index) {
            this.role = role;
            this.value = value;
            this.index = index;
        }
    }

    private final XmlDocument document;
    private final Map<Integer, String> replacements = new HashMap<>();
    private final Map<Integer, Role> roles = new HashMap<>();
    private final Set<XmlDocument.Attribute> designated = Collections.newSetFromMap(new IdentityHashMap<>());

    private ManifestPatch(XmlDocument document) {
        this.document = document;
    }

    /** The manifest file with the slots' texts in place. */
    static byte[] apply(XmlDocument document, List<Slot> slots) throws ManifestException {
        ManifestPatch patch = new ManifestPatch(document);
        for (Slot slot : slots) {
            patch.add(slot);
        }
        patch.checkNoOtherUses();
        return document.withPool(document.pool.rebuild(patch.replacements));
    }

    private void add(Slot slot) throws ManifestException {
        StringPool pool = document.pool;
        if (slot.index < 0 || slot.index >= pool.size()) {
            throw new ManifestException("Index " + slot.index + " for " + slot.role.description
                    + " is outside the manifest's string pool of " + pool.size() + " strings.");
        }
        if (slot.index < document.resourceMapCount) {
            throw new ManifestException("Index " + slot.index + " for " + slot.role.description + " is the attribute name \""
                    + pool.get(slot.index) + "\", one of the first " + document.resourceMapCount
                    + " strings bound to resource ids, which must never change.");
        }
        designated.add(attributeAt(slot));
        String earlier = replacements.put(slot.index, slot.value);
        Role earlierRole = roles.put(slot.index, slot.role);
        if (earlier != null && !earlier.equals(slot.value)) {
            throw new ManifestException("Index " + slot.index + " is given for both " + earlierRole.description
                    + " and " + slot.role.description + ", with different texts.");
        }
    }

    private XmlDocument.Attribute attributeAt(Slot slot) throws ManifestException {
        List<XmlDocument.Attribute> candidates = slot.role.candidates(document);
        for (XmlDocument.Attribute attribute : candidates) {
            if (attribute.stringIndex() == slot.index) {
                return attribute;
            }
        }
        String found = "the manifest has no " + slot.role.description;
        if (!candidates.isEmpty()) {
            int actual = candidates.get(0).stringIndex();
            found = actual < 0 ? slot.role.description + " is not a plain text"
                    : slot.role.description + " is string " + actual + " (\"" + document.pool.get(actual) + "\")";
        }
        throw new ManifestException("Index mismatch: index " + slot.index + " (\"" + document.pool.get(slot.index)
                + "\") was given for " + slot.role.description + ", but " + found
                + ". The template and its index table do not belong together.");
    }

    /** A pool string is shared by every use of the same text, so a replaced one must have no other. */
    private void checkNoOtherUses() throws ManifestException {
        for (XmlDocument.Use use : document.uses) {
            if (replacements.containsKey(use.index) && !designated.contains(use.attribute)) {
                throw new ManifestException("String " + use.index + " (\"" + document.pool.get(use.index)
                        + "\") for " + roles.get(use.index).description + " is also " + use.where
                        + ", which replacing it would change too. Give the template a text of its own there.");
            }
        }
    }
}
