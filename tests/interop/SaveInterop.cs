// saveinterop.exe: the save files through .NET's own BinaryFormatter, for the interop tests and the
// save benchmark.
//
//   saveinterop.exe write KIND OUT      KIND: empty typical shared nulls large unicode player
//   saveinterop.exe read [--as player] IN
//   saveinterop.exe roundtrip IN OUT
//   saveinterop.exe bench IN RUNS
//
// "read" prints the canonical dump: one "path = value" line per field in member order, record
// arrays as "sTP = save+SavedTP[3]", float and int arrays inline, strings quoted with \uXXXX
// escapes outside 0x20..0x7E, floats in the "R" form with negative zero as "-0". Any failure prints
// "error: <type>: <message>" and exits with 1.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

static class SaveInterop
{
    static readonly CultureInfo Inv = CultureInfo.InvariantCulture;

    static int Main(string[] args)
    {
        try
        {
            if (args.Length == 3 && args[0] == "write")
            {
                using (var file = File.Create(args[2]))
                    new BinaryFormatter().Serialize(file, Samples.Make(args[1]));
                return 0;
            }
            if (args.Length >= 2 && args[0] == "read")
            {
                bool player = args.Length == 4 && args[1] == "--as" && args[2] == "player";
                object root = Load(args[args.Length - 1]);
                if (player ? !(root is DATA.PlayerSave) : !(root is save.SavedData))
                    throw new InvalidDataException("root is " + (root == null ? "null" : root.GetType().FullName));
                var output = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
                output.Write(new Dump().Root(root));
                output.Flush();
                return 0;
            }
            if (args.Length == 3 && args[0] == "roundtrip")
            {
                object root = Load(args[1]);
                using (var file = File.Create(args[2]))
                    new BinaryFormatter().Serialize(file, root);
                return 0;
            }
            if (args.Length == 3 && args[0] == "bench")
                return Bench(args[1], int.Parse(args[2], Inv));
        }
        catch (Exception e)
        {
            Console.WriteLine("error: " + e.GetType().FullName + ": " + e.Message.Replace("\n", " "));
            return 1;
        }
        Console.Error.WriteLine("usage: saveinterop.exe write KIND OUT | read [--as player] IN | roundtrip IN OUT | bench IN RUNS");
        return 2;
    }

    static object Load(string path)
    {
        using (var file = File.OpenRead(path))
            return new BinaryFormatter().Deserialize(file);
    }

    // Times BinaryFormatter on the content of IN: RUNS times serialize to memory and deserialize it
    // again, after one untimed warm-up run; prints the medians in microseconds.
    static int Bench(string path, int runs)
    {
        object root = Load(path);
        var write = new List<double>();
        var read = new List<double>();
        var both = new List<double>();
        long size = 0;
        for (int i = 0; i <= runs; i++)
        {
            var memory = new MemoryStream();
            var clock = Stopwatch.StartNew();
            new BinaryFormatter().Serialize(memory, root);
            double written = clock.Elapsed.TotalMilliseconds * 1000;
            size = memory.Length;
            memory.Position = 0;
            clock.Restart();
            if (new BinaryFormatter().Deserialize(memory) == null) throw new InvalidDataException("null root");
            double back = clock.Elapsed.TotalMilliseconds * 1000;
            if (i == 0) continue;
            write.Add(written);
            read.Add(back);
            both.Add(written + back);
        }
        Console.WriteLine(string.Format(Inv,
            "BinaryFormatter {0} bytes, {1} runs: write {2:F1} us, read {3:F1} us, write+read {4:F1} us (medians)",
            size, runs, Median(write), Median(read), Median(both)));
        return 0;
    }

    static double Median(List<double> values)
    {
        values.Sort();
        int n = values.Count;
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
}

// Sample contents written by .NET itself.
static class Samples
{
    public static object Make(string kind)
    {
        switch (kind)
        {
            case "empty": return Empty();
            case "typical": return Typical(false);
            case "shared": return Typical(true);
            case "nulls": return Nulls();
            case "large": return Large();
            case "unicode": return Unicode();
            case "player":
                var p = new DATA.PlayerSave();
                p.cp = 10;
                p.xp = 0;
                return p;
        }
        throw new ArgumentException("unknown sample '" + kind + "'");
    }

    // A string equal to s but a separate object.
    static string Copy(string s) { return new string(s.ToCharArray()); }

    static save.SavedData Root()
    {
        var d = new save.SavedData();
        d.unitBudget = 60; d.tel = 30; d.mol = 30; d.optHour = 14.25f; d.optAdvTime = true;
        d.optWeather = 1; d.lvlType = 1; d.plrPosX = 12.5f; d.plrPosY = 1.75f; d.plrPosZ = -40f;
        return d;
    }

    static save.SavedData Empty()
    {
        var d = Root();
        d.sTrains = new save.SavedTtrain[0];
        d.sTP = new save.SavedTP[0];
        d.sTJ = new save.SavedTJ[0];
        d.sMO = new save.SavedMapObject[0];
        return d;
    }

    static save.SavedTU Unit(string name, int alg, float x, float load)
    {
        var u = new save.SavedTU();
        u.name = name; u.alg = alg; u.dest = alg > 0 ? 2 : 0; u.load = load;
        u.posX = x; u.posY = 0.5f; u.posZ = -x / 3f;
        u.rotX = 0f; u.rotY = 0.38268343f; u.rotZ = 0f; u.rotW = 0.92387953f;
        return u;
    }

    static save.SavedTtrain Train(params save.SavedTU[] units)
    {
        var t = new save.SavedTtrain();
        t.savedT = units;
        return t;
    }

    static float[] F(params float[] v) { return v; }

    static save.SavedTP Piece(int i, bool joined)
    {
        var p = new save.SavedTP();
        float x = i * 30f, z = i * 0.1f;
        p.posX = joined ? F(x, x + 29.5f) : F(x);
        p.posY = joined ? F(0f, 0.25f) : F(0f);
        p.posZ = joined ? F(z, z + 1f) : F(z);
        p.rotX = joined ? F(0f, 0f) : F(0f);
        p.rotY = joined ? F(0.1f * (i % 7), -0.5f) : F(0.1f * (i % 7));
        p.rotZ = joined ? F(0f, -0f) : F(0f);
        p.rotW = joined ? F(1f, 0.8660254f) : F(1f);
        p.radius = i % 3 == 0 ? 0f : 200f + i % 100;
        p.distanceBetweenPoints = 0.5f;
        p.pathAngle = i % 3 == 0 ? 0f : 45f / (1 + i % 5);
        p.pathDistance = 30f + i % 170;
        p.direction = i % 3 - 1;
        p.grade = (i % 9 - 4) * 0.125f;
        return p;
    }

    static save.SavedTJ Junction(string name, float x, int[] boxes)
    {
        var j = new save.SavedTJ();
        j.name = name; j.posX = x; j.posY = 0f; j.posZ = 3f;
        j.rotX = 0f; j.rotY = 1f; j.rotZ = 0f; j.rotW = 0f; j.sbPositions = boxes;
        return j;
    }

    static save.SavedMapObject Scenery(int id, float x)
    {
        var m = new save.SavedMapObject();
        m.id = id; m.posX = x; m.posY = 2f; m.posZ = x * 0.5f;
        m.rotX = 0f; m.rotY = 0.70710677f; m.rotZ = 0f; m.rotW = 0.70710677f;
        return m;
    }

    // Two consists, three pieces (one joined at its end), a junction, two scenery objects. With
    // sharedNames the three box cars carry one string object, else three equal strings.
    static save.SavedData Typical(bool sharedNames)
    {
        string box = "Boxcar";
        Func<string> boxName = () => sharedNames ? box : Copy(box);
        var d = Root();
        d.sTrains = new[] {
            Train(Unit("GP38", 1, 10f, 0f), Unit(boxName(), -1, 6f, 0.75f), Unit(boxName(), 1, 2f, 0.1f)),
            Train(Unit(boxName(), 1, -20f, 1f)),
        };
        d.sTP = new[] { Piece(0, false), Piece(1, true), Piece(2, false) };
        d.sTJ = new[] { Junction("Junction_1", 20f, new[] { 0, 1 }) };
        d.sMO = new[] { Scenery(17, 5f), Scenery(42, -12.5f) };
        return d;
    }

    // Null references wherever the classes allow them, with runs of null array elements.
    static save.SavedData Nulls()
    {
        var d = Root();
        var units = new save.SavedTU[300];
        units[0] = Unit("Boxcar", 1, 0f, 0f);
        units[2] = Unit(null, -1, 1f, 1f);
        units[299] = Unit("Boxcar", 1, 2f, 0f);
        d.sTrains = new[] { Train(units), null, Train(null) };
        var piece = Piece(4, false);
        piece.posX = null; piece.rotW = new float[0];
        d.sTP = new[] { null, piece };
        d.sTJ = new[] { Junction(null, 1f, null) };
        d.sMO = null;
        return d;
    }

    // 400 pieces, 200 scenery objects and 60 units in five consists; the names are literals, so
    // equal names are one string object.
    static save.SavedData Large()
    {
        var d = Root();
        string[] names = { "GP38", "Boxcar", "Hopper", "Coach", "Flatcar" };
        d.sTrains = new save.SavedTtrain[5];
        for (int t = 0; t < 5; t++)
        {
            var units = new save.SavedTU[12];
            for (int i = 0; i < 12; i++)
                units[i] = Unit(i == 0 ? "GP38" : names[1 + (t + i) % 4], i % 4 == 3 ? -1 : 1, t * 100f + i * 15.5f, i * 0.05f);
            d.sTrains[t] = Train(units);
        }
        d.sTP = new save.SavedTP[400];
        for (int i = 0; i < 400; i++) d.sTP[i] = Piece(i, i % 4 == 1);
        d.sTJ = new[] { Junction("Junction_L", 5f, new[] { 1 }), Junction("Junction_R", 9f, new[] { 0, 1, 0 }) };
        d.sMO = new save.SavedMapObject[200];
        for (int i = 0; i < 200; i++) d.sMO[i] = Scenery(i % 23, i * 3.75f - 300f);
        return d;
    }

    // Long names beyond ASCII: accents, CJK, a surrogate pair, control characters, quotes, and one
    // name long enough for a three-byte length prefix.
    static save.SavedData Unicode()
    {
        var d = Empty();
        string mixed = "";
        while (mixed.Length < 400)
            mixed += "G\u00fcterwagen \u00c9t\u00e9 \u8ca8\u7269\u5217\u8eca \U0001F682 \"q\" \\ \t\u0001 ";
        d.sTrains = new[] {
            Train(Unit(mixed, 1, 0f, 0f), Unit(new string('\u9244', 6000), -1, 1f, 0f),
                  Unit("\u041b\u043e\u043a\u043e\u043c\u043e\u0442\u0438\u0432", 1, 2f, 0f), Unit("", 1, 3f, 0f)),
        };
        d.sTJ = new[] { Junction("\u5206\u5c90\u5668 \u00e9", 0f, new int[0]) };
        return d;
    }
}

// The canonical dump.
sealed class Dump
{
    static readonly CultureInfo Inv = CultureInfo.InvariantCulture;
    readonly StringBuilder text = new StringBuilder();

    void Line(string path, string value) { text.Append(path).Append(" = ").Append(value).Append('\n'); }

    static string Float(float f)
    {
        if (BitConverter.ToUInt32(BitConverter.GetBytes(f), 0) == 0x80000000u) return "-0";
        return f.ToString("R", Inv);
    }

    static string Quote(string s)
    {
        if (s == null) return "null";
        var b = new StringBuilder("\"");
        foreach (char c in s)
        {
            if (c == '"' || c == '\\') b.Append('\\').Append(c);
            else if (c >= 0x20 && c < 0x7f) b.Append(c);
            else b.Append("\\u").Append(((int)c).ToString("x4", Inv));
        }
        return b.Append('"').ToString();
    }

    static string Inline<T>(string type, T[] values, Func<T, string> format)
    {
        if (values == null) return "null";
        var parts = new string[values.Length];
        for (int i = 0; i < values.Length; i++) parts[i] = format(values[i]);
        return type + "[" + values.Length.ToString(Inv) + "] {" + string.Join(", ", parts) + "}";
    }

    void Records<T>(string path, T[] array, string cls, Action<string, T> each) where T : class
    {
        if (array == null) { Line(path, "null"); return; }
        Line(path, cls + "[" + array.Length.ToString(Inv) + "]");
        for (int i = 0; i < array.Length; i++)
        {
            string at = path + "[" + i.ToString(Inv) + "]";
            if (array[i] == null) { Line(at, "null"); continue; }
            Line(at, cls);
            each(at, array[i]);
        }
    }

    void I(string path, int v) { Line(path, v.ToString(Inv)); }
    void F(string path, float v) { Line(path, Float(v)); }

    void Pose(string p, float x, float y, float z, float rx, float ry, float rz, float rw)
    {
        F(p + ".posX", x); F(p + ".posY", y); F(p + ".posZ", z);
        F(p + ".rotX", rx); F(p + ".rotY", ry); F(p + ".rotZ", rz); F(p + ".rotW", rw);
    }

    public string Root(object root)
    {
        var player = root as DATA.PlayerSave;
        if (player != null)
        {
            Line("root", "DATA+PlayerSave");
            I("cp", player.cp);
            I("xp", player.xp);
            return text.ToString();
        }
        var d = (save.SavedData)root;
        Line("root", "save+SavedData");
        Records("sTrains", d.sTrains, "save+SavedTtrain", (p, t) =>
            Records(p + ".savedT", t.savedT, "save+SavedTU", (q, u) => {
                Line(q + ".name", Quote(u.name)); I(q + ".alg", u.alg); I(q + ".dest", u.dest); F(q + ".load", u.load);
                Pose(q, u.posX, u.posY, u.posZ, u.rotX, u.rotY, u.rotZ, u.rotW);
            }));
        Records("sTP", d.sTP, "save+SavedTP", (p, t) => {
            Line(p + ".posX", Inline("float", t.posX, Float)); Line(p + ".posY", Inline("float", t.posY, Float));
            Line(p + ".posZ", Inline("float", t.posZ, Float)); Line(p + ".rotX", Inline("float", t.rotX, Float));
            Line(p + ".rotY", Inline("float", t.rotY, Float)); Line(p + ".rotZ", Inline("float", t.rotZ, Float));
            Line(p + ".rotW", Inline("float", t.rotW, Float));
            F(p + ".radius", t.radius); F(p + ".distanceBetweenPoints", t.distanceBetweenPoints);
            F(p + ".pathAngle", t.pathAngle); F(p + ".pathDistance", t.pathDistance);
            I(p + ".direction", t.direction); F(p + ".grade", t.grade);
        });
        Records("sTJ", d.sTJ, "save+SavedTJ", (p, j) => {
            Line(p + ".name", Quote(j.name));
            Pose(p, j.posX, j.posY, j.posZ, j.rotX, j.rotY, j.rotZ, j.rotW);
            Line(p + ".sbPositions", Inline("int", j.sbPositions, v => v.ToString(Inv)));
        });
        Records("sMO", d.sMO, "save+SavedMapObject", (p, m) => {
            I(p + ".id", m.id);
            Pose(p, m.posX, m.posY, m.posZ, m.rotX, m.rotY, m.rotZ, m.rotW);
        });
        I("unitBudget", d.unitBudget); I("tel", d.tel); I("mol", d.mol);
        F("optHour", d.optHour); Line("optAdvTime", d.optAdvTime ? "true" : "false");
        I("optWeather", d.optWeather); I("lvlType", d.lvlType);
        F("plrPosX", d.plrPosX); F("plrPosY", d.plrPosY); F("plrPosZ", d.plrPosZ);
        return text.ToString();
    }
}
