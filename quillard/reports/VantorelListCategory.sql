select f.name as Category, a.nameL as Last, a.nameF as First, d.name as Source, e.name as Type, f.abbrv as Abbr, b.waterShares as Shares, b.waterAcreFt as Inventory
from users a, WaterTypeUser b, WaterSourceType c, WaterSource d, WaterType e, WaterShareCategory f
where b.userID = a.userID and c.watersourcetypeID = b.watersourcetypeID and d.watersourceID = c.watersourceID and e.waterTypeID = c.watertypeID and f.watersharecategoryID = b.watersharecategoryID
order by f.name, a.nameL is not null, a.nameL, a.nameF is not null, a.nameF, a.nameM is not null, a.nameM, a.userID, d.name, e.name, b.watertypeuserID;
