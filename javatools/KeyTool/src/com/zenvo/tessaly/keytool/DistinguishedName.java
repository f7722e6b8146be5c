package com.zenvo.tessaly.keytool;

import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.security.auth.x500.X500Principal;

/**
 * Reads the owner's name of a new key. The program writes it as labelled parts separated by
 * blanks, "CN = Ann Lee OU =  O = Zenvo L = ... C = DE ", where a value may hold blanks and an
 * empty part is simply left out; a standard name such as "CN=Ann Lee, O=Zenvo" is read as well.
 */
final class DistinguishedName {
    private static final Pattern LABEL = Pattern.compile("(?:^| )(CN|OU|O|L|ST|C) = ");

    private DistinguishedName() {
    }

    static X500Principal parse(String text) throws Exception {
        Matcher label = LABEL.matcher(text);
        if (!label.find() || label.start() != 0) {
            return principal(text, text);
        }
        StringBuilder name = new StringBuilder();
        boolean more = true;
        while (more) {
            String attribute = label.group(1);
            int valueStart = label.end();
            more = label.find();
            String value = text.substring(valueStart, more ? label.start() : text.length()).strip();
            if (!value.isEmpty()) {
                name.append(name.length() == 0 ? "" : ",").append(attribute).append('=').append(escape(value));
            }
        }
        if (name.length() == 0) {
            throw new Exception("The owner's name is empty: give at least one of CN, OU, O, L, ST or C in -dname");
        }
        return principal(name.toString(), text);
    }

    private static X500Principal principal(String name, String given) throws Exception {
        try {
            return new X500Principal(name);
        } catch (IllegalArgumentException e) {
            throw new Exception("Cannot use \"" + given + "\" as the owner's name: " + e.getMessage(), e);
        }
    }

    /** Escapes a value for a comma-separated name, so commas and quotes stay part of it. */
    private static String escape(String value) {
        StringBuilder escaped = new StringBuilder();
        for (int i = 0; i < value.length(); i++) {
            char c = value.charAt(i);
            if (",+\"\\<>;=".indexOf(c) >= 0 || (i == 0 && c == '#')) {
                escaped.append('\\');
            }
            escaped.append(c);
        }
        return escaped.toString();
    }
}
