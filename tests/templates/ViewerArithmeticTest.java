package com.zenvo.flipimage;

import java.io.File;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

// Runs the viewer's page and zoom arithmetic and its loader's life, translated from the template's
// own dex code, through tables of cases, with the texts of the viewer's string resources (the
// folder given as the argument). It sits in the viewer's package to reach its package-private
// members.
public final class ViewerArithmeticTest {
    private static final List<String> failures = new ArrayList<>();
    private static int checks;

    private static void check(String what, Object got, Object want) {
        ++checks;
        if (!Objects.equals(got, want)) failures.add(what + ": got " + got + ", want " + want);
    }

    private static void near(String what, float got, float want) {
        ++checks;
        if (Math.abs(got - want) > 0.01f) failures.add(what + ": got " + got + ", want " + want);
    }

    private static void pages() {
        int[][] samples = {  // width, height, screen width, screen height, sample size
            {4000, 3000, 1080, 1920, 2}, {100, 100, 1080, 1920, 1}, {20000, 500, 1080, 1920, 16},
            {8192, 100, 10000, 10000, 2}, {8194, 100, 10000, 10000, 4}, {4000, 3000, 0, 1920, 1}};
        for (int[] c : samples)
            check("sampleSize" + java.util.Arrays.toString(c), Pages.sampleSize(c[0], c[1], c[2], c[3]), c[4]);

        int[][] kept = {{3, 4, 1}, {4, 4, 1}, {5, 4, 1}, {6, 4, 0}, {2, 4, 0}, {0, 9, 0}};
        for (int[] c : kept) check("keeps " + c[0] + " at " + c[1], Pages.keeps(c[0], c[1]), c[2] == 1);

        int[][] clamped = {{5, 3, 2}, {-1, 3, 0}, {0, 0, 0}, {2, 3, 2}, {7, 1, 0}};
        for (int[] c : clamped) check("clampPage " + c[0] + " of " + c[1], Pages.clampPage(c[0], c[1]), c[2]);

        float[][] taps = {{99, 300, -1}, {100, 300, 0}, {150, 300, 0}, {200, 300, 0}, {201, 300, 1}, {0, 0, 0}};
        for (float[] c : taps) check("tapZone " + c[0] + " of " + c[1], Pages.tapZone(c[0], c[1]), (int) c[2]);

        float[][] drags = {{-201, 1000, 1}, {-200, 1000, 0}, {200, 1000, 0}, {250, 1000, -1}, {0, 1000, 0}};
        for (float[] c : drags) check("flipDirection " + c[0], Pages.flipDirection(c[0], c[1]), (int) c[2]);

        check("stripScroll centres the cell", Pages.stripScroll(500, 60, 400), 330);
        check("stripScroll before the start", Pages.stripScroll(0, 60, 400), -170);

        check("next page from the right, left to right", Pages.ahead(0), 1);
        check("next page from the left, right to left", Pages.ahead(1), -1);

        int[][] keys = {{21, 1}, {22, 2}, {92, 3}, {93, 4}, {19, 5}, {20, 6}, {81, 7}, {70, 7}, {157, 7},
                        {69, 8}, {156, 8}, {4, 0}, {66, 0}, {0, 0}};
        for (int[] c : keys) check("keyAction " + c[0], Pages.keyAction(c[0]), c[1]);
    }

    // A 1000 x 2000 view showing a 500 x 500 decode of a square picture `natural` pixels a side:
    // fitted, the picture is 1000 x 1000.
    private static Viewport viewport(int natural) {
        Viewport v = new Viewport();
        v.setPicture(500, 500, 1000, 2000, natural, natural);
        return v;
    }

    private static void zoomBounds() {
        Viewport v = viewport(8000);
        check("starts fitted", v.isZoomed(), false);
        v.scaleBy(100, 500, 1000);
        near("zooms up to the picture's own pixels", v.zoom, 8);
        v.scaleBy(0.01f, 500, 1000);
        near("zooms down to fitted", v.zoom, 1);
        check("fitted is not zoomed", v.isZoomed(), false);

        v = viewport(2000);
        v.scaleBy(100, 500, 1000);
        near("zooms up to 4 times fitted", v.zoom, 4);

        v = new Viewport();
        v.setPicture(500, 500, 0, 0, 8000, 8000);
        v.scaleBy(3, 0, 0);
        near("nothing zooms before layout", v.zoom, 1);
    }

    private static void zoomFocus() {
        Viewport v = viewport(8000);
        v.scaleBy(2, 500, 1000);
        near("around the centre: x", v.panX, 0);
        near("around the centre: y", v.panY, 0);

        v = viewport(8000);
        v.scaleBy(2, 1000, 1000);
        near("around the right edge, which stays", v.panX, -500);

        v = viewport(8000);
        v.toggle(250, 1000);
        near("double tap zooms 2.5 times", v.zoom, 2.5f);
        near("around the tapped point", v.panX, 375);
        v.toggle(250, 1000);
        near("a second double tap fits", v.zoom, 1);
        near("and centres", v.panX, 0);
    }

    private static void panning() {
        Viewport v = viewport(8000);
        v.panBy(300, 300);
        near("fitted: no pan", v.panX, 0);

        v.scaleBy(2, 500, 1000);
        v.panBy(10000, 10000);
        near("pan stops at the left edge", v.panX, 500);
        near("a side that fits the view stays centred", v.panY, 0);
        v.panBy(-20000, 0);
        near("pan stops at the right edge", v.panX, -500);
        check("no pan beyond the edge", v.canPan(-1, 0), false);
        check("pan back from the edge", v.canPan(1, 0), true);
        check("no pan along a side that fits", v.canPan(0, 5), false);

        v.scaleBy(0.5f, 0, 0);
        near("zooming out pulls the edges back", v.panX, 0);
    }

    private static void edgeFlip() {
        Viewport v = viewport(8000);
        float[][] fitted = {{5, 0, 0}, {11, 0, 1}, {-30, 5, 1}, {11, 11, 0}, {0, 50, 0}};
        for (float[] c : fitted) check("fitted drag " + c[0] + "," + c[1], v.dragMode(c[0], c[1], 10), (int) c[2]);

        v.scaleBy(2, 500, 1000);
        float[][] centred = {{30, 0, 2}, {-30, 0, 2}, {0, 30, 2}, {5, 5, 0}};
        for (float[] c : centred) check("zoomed drag " + c[0] + "," + c[1], v.dragMode(c[0], c[1], 10), (int) c[2]);

        v.panBy(10000, 0);
        float[][] atLeftEdge = {{30, 0, 1}, {30, 10, 1}, {-30, 0, 2}, {10, 30, 2}};
        for (float[] c : atLeftEdge) check("drag at the left edge " + c[0] + "," + c[1], v.dragMode(c[0], c[1], 10), (int) c[2]);
    }

    private static void fling() {
        float[][] decays = {{100, 92}, {-100, -92}, {22, 20.24f}, {21, 0}, {-21, 0}, {0, 0}};
        for (float[] c : decays) near("decay " + c[0], Viewport.decay(c[0]), c[1]);

        Viewport v = viewport(8000);
        v.scaleBy(2, 500, 1000);
        v.startFling(600, 0);
        int frames = 0;
        float last = v.panX;
        boolean slows = true;
        float step = Float.MAX_VALUE;
        while (v.flingFrame() && frames < 1000) {
            ++frames;
            slows &= v.panX - last <= step;
            step = v.panX - last;
            last = v.panX;
        }
        check("a slow fling comes to rest", frames < 100, true);
        check("and slows down on the way", slows, true);
        check("after going some way", v.panX > 100 && v.panX < 125, true);

        v.startFling(60000, 0);
        frames = 0;
        while (v.flingFrame() && frames < 1000) ++frames;
        near("a fast fling stops at the edge", v.panX, 500);
        check("at once", frames < 10, true);
    }

    private static void detail() {
        Viewport v = viewport(8000);
        check("fitted: the sample of the fitted size", v.detailSample(), 8);
        check("fitted: the page's decode will do", v.wantsDetail(1000), false);
        v.scaleBy(1.5f, 500, 1000);
        check("little zoom: still the page's decode", v.wantsDetail(1000), false);
        v.scaleBy(4 / 1.5f, 500, 1000);
        check("zoomed 4 times: sample", v.detailSample(), 2);
        check("zoomed 4 times: region wanted", v.wantsDetail(1000), true);
        check("a full-size page needs no region", v.wantsDetail(8000), false);

        int[] r = v.visibleRegion();
        check("the visible region", java.util.Arrays.toString(r), "[3000, 2000, 5001, 6001]");
        near("region scale", v.detailScale(2), 1);
        near("region left on the view", v.detailX(r[0]), 0);
        near("region top on the view", v.detailY(r[1]), 0);

        // The region's decode never holds more than the view's pixels (and a pixel for a part).
        float[][] views = {{4, 0, 0}, {8, 3000, 1234}, {5.3f, -999, 40}, {2.2f, 100, -7000}, {7.9f, 12, 13}};
        for (float[] c : views) {
            Viewport w = viewport(8000);
            w.scaleBy(c[0], 500, 1000);
            w.panBy(c[1], c[2]);
            int[] q = w.visibleRegion();
            int s = w.detailSample();
            String at = " at zoom " + c[0] + " pan " + c[1] + "," + c[2];
            check("region within the picture" + at, q[0] >= 0 && q[1] >= 0 && q[2] <= 8000 && q[3] <= 8000, true);
            check("region width within the view" + at, (q[2] - q[0] + s - 1) / s <= 1001, true);
            check("region height within the view" + at, (q[3] - q[1] + s - 1) / s <= 2001, true);
        }
    }

    // The texts of one strings.xml by name.
    private static Map<String, String> texts(File file) throws Exception {
        Map<String, String> texts = new LinkedHashMap<>();
        NodeList strings = DocumentBuilderFactory.newInstance().newDocumentBuilder().parse(file).getElementsByTagName("string");
        for (int i = 0; i < strings.getLength(); ++i) {
            Element e = (Element) strings.item(i);
            texts.put(e.getAttribute("name"), e.getTextContent());
        }
        return texts;
    }

    // Every language has each text the book translates, and each places both numbers.
    private static void describing(File res) throws Exception {
        Map<String, String> english = texts(new File(res, "values/strings.xml"));
        check("describe", Pages.describe(english.get("picture_of"), 2, 12), "Picture 3 of 12");
        check("describe the first", Pages.describe(english.get("picture_of"), 0, 1), "Picture 1 of 1");
        check("the page label", Pages.describe(english.get("page_of"), 2, 12), "3 / 12");

        String[] languages = {"de", "fr", "es", "it", "pt", "ru", "zh", "ja", "ar"};
        for (String language : languages) {
            Map<String, String> translated = texts(new File(res, "values-" + language + "/strings.xml"));
            check(language + " translates the texts", translated.keySet(), Set.of("picture_of", "no_pictures"));
            String text = Pages.describe(translated.get("picture_of"), 2, 12);
            check(language + " picture_of places both numbers: " + text,
                  text.matches("\\D*3\\D+12\\D*|\\D*12\\D+3\\D*"), true);
            check(language + " no_pictures is no copy of English", translated.get("no_pictures").equals(english.get("no_pictures")), false);
        }
    }

    // Work handed to the loader runs while the book is open; once it is closed, nothing is taken
    // and nothing throws, even when the thread stopped before the book knew (the crash of a decode
    // asked for by a fling that ends after the activity is gone).
    private static void closing() throws Exception {
        Loader loader = new Loader();
        CountDownLatch ran = new CountDownLatch(1);
        check("an open book takes work", loader.submit(ran::countDown), true);
        check("and runs it", ran.await(10, TimeUnit.SECONDS), true);
        check("open", loader.isOpen(), true);

        loader.close();
        boolean[] late = {false};
        check("a closed book takes no work", loader.submit(() -> late[0] = true), false);
        check("closed", loader.isOpen(), false);

        java.lang.reflect.Field closed = Loader.class.getDeclaredField("closed");
        closed.setAccessible(true);
        closed.setBoolean(loader, false);
        check("a stopped thread refuses work without throwing", loader.submit(() -> late[0] = true), false);
        check("work refused never runs", late[0], false);
    }

    public static void main(String[] args) throws Exception {
        pages();
        describing(new File(args[0]));
        closing();
        zoomBounds();
        zoomFocus();
        panning();
        edgeFlip();
        fling();
        detail();
        for (String f : failures) System.out.println("FAILED " + f);
        System.out.println(checks + " checks, " + failures.size() + " failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }
}
