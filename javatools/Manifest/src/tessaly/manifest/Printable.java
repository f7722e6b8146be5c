package tessaly.manifest;

/**
 * Text from a damaged or hostile file made fit to print on one line: a backslash, tab, carriage
 * return and line feed become \\, \t, \r and \n; any other control or formatting character
 * (NUL, escape sequences, text direction overrides), line or paragraph separator and unpaired
 * surrogate becomes \\uXXXX. Everything else, U+FFFD for undecodable bytes included, stays.
 */
final class Printable {
    private Printable() {
    }

    static String of(String text) {
        StringBuilder out = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            int shortForm = "\\\t\r\n".indexOf(c);
            if (shortForm >= 0) {
                out.append('\\').append("\\trn".charAt(shortForm));
            } else if (isPaired(text, i)) {
                out.append(c).append(text.charAt(++i));
            } else if (needsEscape(c)) {
                out.append(String.format("\\u%04X", (int) c));
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    private static boolean isPaired(String text, int i) {
        return Character.isHighSurrogate(text.charAt(i)) && i + 1 < text.length()
                && Character.isLowSurrogate(text.charAt(i + 1));
    }

    private static boolean needsEscape(char c) {
        int type = Character.getType(c);
        return Character.isISOControl(c) || type == Character.FORMAT || type == Character.SURROGATE
                || type == Character.LINE_SEPARATOR || type == Character.PARAGRAPH_SEPARATOR;
    }
}
