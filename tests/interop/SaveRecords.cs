// The save record classes as the game's .NET build declares them: public fields in stream order,
// nested in "save" and "DATA" so that the stream names them "save+SavedData" ... "DATA+PlayerSave",
// in an assembly called RailCore, version 0.0.0.0, neutral culture, no public key.
using System;
using System.Reflection;

[assembly: AssemblyVersion("0.0.0.0")]
[assembly: AssemblyCulture("")]

public class save
{
    [Serializable]
    public class SavedData
    {
        public SavedTtrain[] sTrains;
        public SavedTP[] sTP;
        public SavedTJ[] sTJ;
        public SavedMapObject[] sMO;
        public int unitBudget;
        public int tel;
        public int mol;
        public float optHour;
        public bool optAdvTime;
        public int optWeather;
        public int lvlType;
        public float plrPosX;
        public float plrPosY;
        public float plrPosZ;
    }

    [Serializable]
    public class SavedTtrain
    {
        public SavedTU[] savedT;
    }

    [Serializable]
    public class SavedTU
    {
        public string name;
        public int alg;
        public int dest;
        public float load;
        public float posX, posY, posZ;
        public float rotX, rotY, rotZ, rotW;
    }

    [Serializable]
    public class SavedTP
    {
        public float[] posX, posY, posZ;
        public float[] rotX, rotY, rotZ, rotW;
        public float radius;
        public float distanceBetweenPoints;
        public float pathAngle;
        public float pathDistance;
        public int direction;
        public float grade;
    }

    [Serializable]
    public class SavedTJ
    {
        public string name;
        public float posX, posY, posZ;
        public float rotX, rotY, rotZ, rotW;
        public int[] sbPositions;
    }

    [Serializable]
    public class SavedMapObject
    {
        public int id;
        public float posX, posY, posZ;
        public float rotX, rotY, rotZ, rotW;
    }
}

public class DATA
{
    [Serializable]
    public class PlayerSave
    {
        public int cp;
        public int xp;
    }
}
