select a.nameL as Last, a.nameF as First, a.nameM as M, d.name as Source, e.name as Type, b.waterShares as Shares, b.waterAcreFt as Inventory
from users a, WaterTypeUser b, WaterSourceType c, WaterSource d, WaterType e
where b.userID = a.userID and c.watersourcetypeID = b.watersourcetypeID and d.watersourceID = c.watersourceID and e.waterTypeID = c.watertypeID
and b.watersharecategoryID not in (select g.watersharecategoryID from WaterShareCategory g)
order by a.nameL is not null, a.nameL, a.nameF is not null, a.nameF, a.nameM is not null, a.nameM, a.userID, d.name, e.name, b.watertypeuserID;
